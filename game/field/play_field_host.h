#pragma once

/// What the play field asks of the screen that hosts it: the scrolls that keep the piece low
/// on the screen, and a fresh field when the run starts again. The play screen implements it, gives
/// itself to the field it makes and takes itself back before it lets the field go. Main thread
/// only.
class PlayFieldHost {
  public:
    /// The piece starts a move of `duration` seconds toward height `y` on the field.
    virtual void syncPlayerPos(float duration, float y) = 0;
    /// The piece comes back at height `y` on the field after a failure; the view follows it
    /// in `duration` seconds.
    virtual void respawnPlayerPos(float duration, float y) = 0;
    /// The run starts again on a fresh field: the host replaces this field, so the field must
    /// not touch itself after the call. Called from one of the field's own timed steps (the
    /// engine keeps the field alive until that step has returned).
    virtual void restartEvent() = 0;

  protected:
    PlayFieldHost() = default;
    ~PlayFieldHost() = default;
    PlayFieldHost(const PlayFieldHost&) = default;
    PlayFieldHost& operator=(const PlayFieldHost&) = default;
};

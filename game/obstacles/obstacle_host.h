#pragma once

/// What an obstacle may ask of the play field it stands on. The field derives from it; an
/// obstacle finds it as its parent (`dynamic_cast`) and does nothing when it has none.
class ObstacleHost {
  public:
    /// Ends the attempt: hit is true for a contact, false for a miss or an expired count. May
    /// stop, reset or remove the obstacle that asks; the caller touches nothing of itself
    /// afterwards unless it holds a reference to itself.
    virtual void gameOver(bool hit) = 0;
    /// Whether lethal states must differ from harmless ones in pattern, not only in hue
    /// (the colour-blind cues). Off unless the field says so.
    [[nodiscard]] virtual bool wantsColourCues() const { return false; }

  protected:
    ObstacleHost() = default;
    ObstacleHost(const ObstacleHost&) = default;
    ObstacleHost& operator=(const ObstacleHost&) = default;
    ~ObstacleHost() = default;
};

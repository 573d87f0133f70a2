/*
 * Checks the audio manager by the operations it leaves in the headless audio engine's log. The
 * fixture turns that log into short texts such as "play move.mp3", and most tests compare the
 * whole list, so an extra, missing or misplaced call fails as well as a wrong one. The manager is
 * a single instance that keeps its music id and pause state from one test to the next, so tests
 * read the current id instead of assuming one. The log has to be cleared right before the step
 * being measured. Track endings are reached by running the clock past the track's length.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "services_fixture.h"

namespace {

using Op = engine::HeadlessAudioEngine::Operation;

class AudioManagerTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The manager outlives the tests: undo a pause an earlier test left behind.
        manager()->resumeMusic(false);
        // Comes last because the resume above can itself leave a record, and tests that expect an
        // exact or empty list need to start from none.
        audio().clear();
    }
    static AudioManager* manager() { return AudioManager::getInstance(); }

    /// "play <file> [loop]" and so on for each record, with the file name only.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& r : audio().records) {
            const std::string file =
                r.path.empty() ? std::string() : std::filesystem::path(r.path).filename().string();
            switch (r.operation) {
                case Op::Play:
                    // The suffixes appear only when they apply, so a plain "play x.mp3" also
                    // states no loop and full volume. A looped track at half volume would read
                    // "play x.mp3 loop volume!=1" and match no expected text.
                    out.push_back("play " + file + (r.loop ? " loop" : "") +
                                  (r.volume == 1.0f ? "" : " volume!=1"));
                    break;
                case Op::Stop:
                    out.push_back("stop " + std::to_string(r.id));
                    break;
                case Op::Pause:
                    out.push_back("pause " + std::to_string(r.id));
                    break;
                case Op::Resume:
                    out.push_back("resume " + std::to_string(r.id));
                    break;
                case Op::SetFinishCallback:
                    out.push_back("callback " + std::to_string(r.id));
                    break;
                case Op::Uncache:
                    out.push_back("uncache " + file);
                    break;
                case Op::Finish:
                    out.push_back("finish " + std::to_string(r.id));
                    break;
                default:
                    // An operation without a case of its own still takes a place in the list, so
                    // it breaks an exact comparison instead of passing unseen.
                    out.push_back("other");
                    break;
            }
        }
        return out;
    }
    // Walks the log from the newest record back, so a restart's id wins over the first start's.
    // Gives -1 when nothing was played since the last clear.
    int lastPlayId() const {
        for (auto it = audio_records().rbegin(); it != audio_records().rend(); ++it)
            if (it->operation == Op::Play) return it->id;
        return -1;
    }
    const std::vector<engine::HeadlessAudioEngine::Record>& audio_records() const {
        return platform_->audio().records;
    }
};

using Calls = std::vector<std::string>;

// The type is a plain int, cast at the call, so the table can also hold values outside the enum,
// such as -1 and 1000.
struct EffectCase {
    int type;
    const char* file;
};

TEST_F(AudioManagerTest, EveryEffectPlaysItsOwnFileOnceAtFullVolume) {
    const EffectCase cases[] = {
        {0, "muted.mp3"},
        {1, "button.mp3"},
        {2, "popup.mp3"},
        {3, "move.mp3"},
        {4, "spawn.mp3"},
        {5, "hide.mp3"},
        {6, "success.mp3"},
        {7, "out.mp3"},
        {8, "collide.mp3"},
        {9, "spawnobject.mp3"},
        {10, "gameover.mp3"},
        {11, "levelup.mp3"},
        // Values outside the list play the silent file.
        {12, "muted.mp3"},
        {-1, "muted.mp3"},
        {1000, "muted.mp3"},
    };
    for (const EffectCase& c : cases) {
        audio().clear();
        manager()->playAudio(static_cast<AudioManager::AUDIOTYPE>(c.type));
        EXPECT_EQ(calls(), (Calls{std::string("play ") + c.file})) << "type " << c.type;
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(audio().records.empty());
        EXPECT_NE(audio().records.front().id, -1) << c.file << " did not play";
    }
}

TEST_F(AudioManagerTest, EffectsSwitchedOffPlayNothingOfAnyType) {
    manager()->enableAudio(false);
    EXPECT_FALSE(manager()->isEnableAudio());
    // Covers the valid types 0 to 11 and one value past each end, since unknown values would
    // otherwise play the silent file.
    for (int type = -1; type <= 12; ++type)
        manager()->playAudio(static_cast<AudioManager::AUDIOTYPE>(type));
    // With effects on this plays the silent file, so it has to obey the switch too.
    manager()->initManager();
    EXPECT_TRUE(audio().records.empty());
    // Switching them back on affects the next effect.
    manager()->enableAudio(true);
    manager()->playAudio(AudioManager::AUDIO_MOVE);
    EXPECT_EQ(calls(), (Calls{"play move.mp3"}));
}

TEST_F(AudioManagerTest, BothSwitchesAreOnInAFreshStoreAndWriteTheirOwnKeys) {
    EXPECT_TRUE(manager()->isEnableAudio());
    EXPECT_TRUE(manager()->isEnableMusic());
    manager()->enableMusic(false);
    // The default passed is true, so a false here can only come from the stored value.
    EXPECT_FALSE(engine::UserDefaults::getInstance()->getBoolForKey("ENABLE_BGM", true));
    EXPECT_FALSE(engine::UserDefaults::getInstance()->hasKey("ENABLE_SFX")) << "each its own key";
    manager()->enableAudio(false);
    EXPECT_FALSE(engine::UserDefaults::getInstance()->getBoolForKey("ENABLE_SFX", true));
}

TEST_F(AudioManagerTest, InitManagerPlaysTheSilentFileOnce) {
    manager()->initManager();
    EXPECT_EQ(calls(), (Calls{"play muted.mp3"}));
}

// A missing sound is skipped, and told once: one line per file, however often it is asked for.
TEST_F(AudioManagerTest, MissingSoundFilesAreSkippedWithOneLineEach) {
    engine::FileUtils::getInstance()->setResourceRoot(dataDir_);  // no res/ here
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        manager()->playAudio(AudioManager::AUDIO_GAMEOVER);
        manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
    }
    // Runs while stderr is still captured: a third line about the missing track would break the
    // count below, and an uncache record would break the empty log.
    manager()->unCacheMusic();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(audio().records.empty());
    // Six requests for two files give two lines, one per file.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("res/sounds/gameover.mp3"), std::string::npos) << err;
    EXPECT_NE(err.find("res/sounds/music_track_01.mp3"), std::string::npos) << err;
}

TEST_F(AudioManagerTest, LoopingMusicStartsTheTrackAndKeepsItsId) {
    manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
    EXPECT_EQ(calls(), (Calls{"play music_track_01.mp3 loop"}));
    EXPECT_EQ(manager()->getMusicId(), lastPlayId());
    EXPECT_TRUE(audio().isPlaying(manager()->getMusicId()));
}

TEST_F(AudioManagerTest, AnUnknownTrackOrMusicSwitchedOffPlaysNothing) {
    manager()->playMusic(static_cast<AudioManager::MUSICTYPE>(2), true);
    manager()->playMusic(static_cast<AudioManager::MUSICTYPE>(0), false);
    EXPECT_TRUE(audio().records.empty());
    // An unknown track leaves the name between folder and extension empty.
    EXPECT_EQ(AudioManager::getMusicPath(2), "res/sounds/.mp3");
    manager()->enableMusic(false);
    manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
    manager()->playMusic();
    EXPECT_TRUE(audio().records.empty());
}

TEST_F(AudioManagerTest, ATrackThatDoesNotLoopRestartsItselfEachTimeItEnds) {
    manager()->playMusic(AudioManager::MUSIC_TRACK_01, false);
    const int first = manager()->getMusicId();
    // The length comes from the engine, using the path in the play record, so the waits below
    // follow the real file.
    const double length = audio().getDuration(audio().records.front().path);
    ASSERT_GT(length, 0.0);
    // Only a start without looping registers a finish callback; the looped start leaves the play
    // record alone.
    EXPECT_EQ(calls(), (Calls{"play music_track_01.mp3", "callback " + std::to_string(first)}));

    audio().clear();
    seconds(length + 0.1);
    const int second = manager()->getMusicId();
    EXPECT_NE(second, first);
    // The end of the only track: back to track 1, its data dropped, then it starts again.
    EXPECT_EQ(calls(), (Calls{"finish " + std::to_string(first), "uncache music_track_01.mp3",
                              "play music_track_01.mp3", "callback " + std::to_string(second)}));
    EXPECT_EQ(manager()->getTrack(), AudioManager::MUSIC_TRACK_01);

    audio().clear();
    // For a track of length L the restart begins at about L and this wait ends at about 2L + 0.2,
    // just past the second ending. Exactly four records therefore need a track longer than about
    // 0.2 s.
    seconds(length + 0.1);
    EXPECT_EQ(calls().size(), 4u) << "the second ending restarts it too";
    EXPECT_TRUE(audio().isPlaying(manager()->getMusicId()));
}

TEST_F(AudioManagerTest, StopMusicStopsItsIdDropsTheDataAndKeepsTheId) {
    manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
    const int id = manager()->getMusicId();
    audio().clear();
    manager()->stopMusic();
    EXPECT_EQ(calls(), (Calls{"stop " + std::to_string(id), "uncache music_track_01.mp3"}));
    // The old id stays readable after the stop, so an id alone does not mean music is playing; the
    // engine has to be asked.
    EXPECT_EQ(manager()->getMusicId(), id);
    EXPECT_FALSE(audio().isPlaying(id));
    // Turning music on again starts it from the beginning, as a new sound.
    manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
    EXPECT_NE(manager()->getMusicId(), id);
    EXPECT_DOUBLE_EQ(audio().getElapsed(manager()->getMusicId()), 0.0);
}

struct PauseCase {
    const char* name;
    bool musicOn;
    std::vector<std::pair<const char*, bool>> steps;  // ("pause" | "resume", bySystem)
    std::vector<const char*> expected;                // "pause" / "resume" records, in order
    // The manager's own flag, kept apart from the engine's state: with music off both end false,
    // because the flag clears while the sound stays paused.
    bool pausedAfter;
    bool playingAfter;  // not paused in the engine
};

// Each case starts the track, replays its steps and checks the engine's records, the manager's
// flag and the sound's real state. A pause is recorded even when the music is already paused,
// while a refused resume leaves no record.
TEST_F(AudioManagerTest, PauseAndResumeRules) {
    const PauseCase cases[] = {
        // The system's resume does not undo a pause made by the game...
        {"GamePauseSurvivesSystemResume",
         true,
         {{"pause", false}, {"resume", true}},
         {"pause"},
         true,
         false},
        // ...the game's own resume does.
        {"GameResumeUndoesGamePause",
         true,
         {{"pause", false}, {"resume", true}, {"resume", false}},
         {"pause", "resume"},
         false,
         true},
        // Background and foreground, twice: the music plays on.
        {"SystemPauseAndResumeTwice",
         true,
         {{"pause", true}, {"resume", true}, {"pause", true}, {"resume", true}},
         {"pause", "resume", "pause", "resume"},
         false,
         true},
        // A system pause during a game pause changes nothing about who paused.
        {"SystemPauseOverGamePause",
         true,
         {{"pause", false}, {"pause", true}, {"resume", true}},
         {"pause", "pause"},
         true,
         false},
        // With music off nothing is resumed, whoever asks, but the game's flag clears.
        {"MusicOffNeverResumes",
         false,
         {{"pause", true}, {"resume", true}, {"pause", false}, {"resume", false}},
         {"pause", "pause"},
         false,
         false},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, and some end paused by the game or with music off; this and
        // the next line undo both before the track starts.
        manager()->resumeMusic(false);
        manager()->enableMusic(true);
        manager()->playMusic(AudioManager::MUSIC_TRACK_01, true);
        const int id = manager()->getMusicId();
        // Set only after the track has started, since playMusic does nothing with music off and
        // the id would then belong to an earlier sound.
        manager()->enableMusic(c.musicOn);
        audio().clear();
        for (const auto& [what, bySystem] : c.steps) {
            if (std::string(what) == "pause")
                manager()->pauseMusic(bySystem);
            else
                manager()->resumeMusic(bySystem);
        }
        // The table can't know the id, so it is added here: "pause" with id 7 becomes "pause 7".
        std::vector<std::string> expected;
        for (const char* e : c.expected)
            expected.push_back(std::string(e) + " " + std::to_string(id));
        EXPECT_EQ(calls(), expected);
        EXPECT_EQ(manager()->isPausedMusic(), c.pausedAfter);
        EXPECT_EQ(audio().isPlaying(id) && !audio().isPaused(id), c.playingAfter);
        manager()->stopMusic();
    }
}

TEST_F(AudioManagerTest, PausingHandsTheMusicIdToTheEngineEvenWithMusicOff) {
    manager()->enableMusic(false);
    const int id = manager()->getMusicId();  // −1 in a process that never played music
    manager()->pauseMusic(true);
    // Unlike a resume, a pause is not held back by the music switch, and even an id of -1 is
    // passed on, as "pause -1".
    EXPECT_EQ(calls(), (Calls{"pause " + std::to_string(id)}));
}

}  // namespace

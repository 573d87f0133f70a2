#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/director.h"
#include "engine/core/fnv1a.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/common/point_array.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_kinds.h"
#include "game/obstacles/obstacle_spawn.h"
#include "obstacles_fixture.h"

/// A stretch of frames of one length: `count` frames of `dt` seconds.
struct FrameRun {
    int count;
    float dt;  // seconds
};

/// Steps the director through `runs` frame by frame, with `frame` counting the frames stepped:
/// `record` reads the start (frame 0) and every frame after its step; `act`, called with the
/// frame's number before `record`, may act on the obstacle in between.
template <typename Runs, typename Act, typename Record>
void stepThrough(const Runs& runs, int& frame, Act&& act, Record&& record) {
    engine::Director* director = engine::Director::getInstance();
    frame = 0;
    record();
    for (const FrameRun& run : runs)
        for (int i = 0; i < run.count; ++i) {
            director->stepFrame(run.dt);
            act(++frame);
            record();
        }
}

/// What a motion test does to an obstacle at a frame of its choosing.
enum class MotionStep { Stop, Play, Reset, Disable };

/// Does to `obstacle` every step of `steps` (pairs of a frame and a step) due at frame `now`.
template <typename Steps>
void applyStepsAt(const Steps& steps, int now, ObstacleBase* obstacle) {
    for (const auto& [at, step] : steps) {
        if (at != now) continue;
        switch (step) {
            case MotionStep::Stop:
                obstacle->stopNodeAction();
                break;
            case MotionStep::Play:
                obstacle->playNodeAction();
                break;
            case MotionStep::Reset:
                obstacle->resetNodeAction();
                break;
            case MotionStep::Disable:
                obstacle->disableNode();
                break;
        }
    }
}

/// What a test records of a motion frame by frame, folded into a digest (FNV-1a over the
/// text), so a long motion can be held against its recorded answer.
class MotionDigest {
  public:
    void add(const std::string& text) { hash_ = engine::fnv1a("\n", engine::fnv1a(text, hash_)); }
    [[nodiscard]] std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    std::uint64_t hash_ = engine::kFnv1aOffsetBasis;
};

/// The obstacles fixture with a play field on the scene (a plain node at the origin, 640
/// wide) and the game's slot (64 × 36.992) centred on (200, 300) for the kinds made from a
/// slot code. The player's piece is the slot-sized diamond it is in the game.
class ObstacleKindFixture : public ObstaclesFixture {
  protected:
    static constexpr engine::Vec2 kSlotCentre{200.f, 300.f};
    static constexpr engine::Size kSlotSize{64.f, 36.992f};

    void SetUp() override {
        ObstaclesFixture::SetUp();
        field_ = engine::Node::create();
        field_->setContentSize(engine::Size(640.f, 960.f));
        scene_->addChild(field_);
    }

    /// What the level assembly hands a factory for a code of this kind and size on the slot.
    static ObstacleSpawn spawnFor(std::int32_t slotType, std::int32_t sizeType = 0) {
        ObstacleSpawn spawn;
        spawn.level = 1;
        spawn.slotType = slotType;
        spawn.sizeType = sizeType;
        spawn.x = 3;
        spawn.y = 16;
        spawn.slotCentre = kSlotCentre;
        spawn.slotSize = kSlotSize;
        return spawn;
    }

    /// Makes the obstacle of a slot code as the level assembly does: the row of the game's
    /// table of kinds for the spawn's slot type, then its factory. None without a row.
    static ObstacleBase* spawnKind(const ObstacleSpawn& spawn) {
        const ObstacleKindRow* kind = findObstacleKind(spawn.slotType);
        return kind && kind->create ? kind->create(*kind, spawn) : nullptr;
    }

    /// Puts a made obstacle on the field, where its actions run.
    template <typename T>
    T* onField(T* obstacle) {
        if (obstacle) field_->addChild(obstacle);
        return obstacle;
    }

    /// A diamond (left, top, right, bottom) of the given half sizes centred on c.
    static engine::RefPtr<PointArray> diamondAt(engine::Vec2 c, float halfWidth, float halfHeight) {
        engine::RefPtr<PointArray> polygon(PointArray::create(4));
        polygon->addPoint({c.x - halfWidth, c.y});
        polygon->addPoint({c.x, c.y + halfHeight});
        polygon->addPoint({c.x + halfWidth, c.y});
        polygon->addPoint({c.x, c.y - halfHeight});
        return polygon;
    }

    /// The player's diamond (left, top, right, bottom) centred on c.
    static engine::RefPtr<PointArray> playerAt(engine::Vec2 c) {
        return diamondAt(c, kSlotSize.width * 0.5f, kSlotSize.height * 0.5f);
    }

    static bool touches(ObstacleBase* obstacle, engine::Vec2 c) {
        return obstacle->isCollision(playerAt(c).get(), c);
    }

    /// The pieces by index, each as its index when active and shown and '.' when neither
    /// ('?' when only one of the two holds): "0.2." has pieces 0 and 2 on.
    static std::string shownPieces(const ObstacleBase* obstacle) {
        std::string shown;
        for (const ObstaclePiece* piece : obstacle->getPieceNodes()) {
            if (piece->isActive() && piece->isVisible())
                shown += static_cast<char>('0' + piece->getIndex());
            else if (!piece->isActive() && !piece->isVisible())
                shown += '.';
            else
                shown += '?';
        }
        return shown;
    }

    engine::Node* field_ = nullptr;
};

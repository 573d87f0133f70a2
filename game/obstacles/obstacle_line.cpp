/*
 * Builds an obstacle made of a track and the bars on it, and keeps the bars sliding, blinking,
 * turning or lighting up in endless rounds. One constant row per line type drives it all: it gives
 * the track's length, the bars' count, colours and starting state, and the two methods that lay
 * the bars out and play them. Initialising stores the line type first, since everything after it
 * reads that row, then makes the track, then the bars, then plays if asked. Content size and
 * mirroring must be set before that, as the layout is computed from them. The rounds run as
 * actions on the bars themselves, so stopping the bars' actions stops the play.
 */
#include "game/obstacles/obstacle_line.h"

#include <iterator>
#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "game/common/angles.h"
#include "game/obstacles/obstacle_geometry.h"

using engine::Size;
using engine::Vec2;

namespace {

/// d of the track lengths: half the content height times √3.
float getUnitLength(const Size& content) { return content.height * 0.5f * kSqrt3; }

using Row = ObstacleLine::LineTypeRow;
constexpr auto kPink = ObstaclePiece::COLOR_PINK;
constexpr auto kGreen = ObstaclePiece::COLOR_GREEN;
constexpr auto kGray = ObstaclePiece::COLOR_GRAY;

/// By line type, 0 to 7; unnamed columns keep the row's defaults (a shown track, bars made
/// cyan and live, across the path). A light-single bar is made cyan and never switched;
/// switched, it would turn green.
constexpr Row kLineTypeRows[] = {
    // TYPE_SINGLE
    {.trackLength = 7.f,
     .pieceCount = 1,
     .layout = &ObstacleLine::createSinglePiece,
     .play = &ObstacleLine::playSingle},
    // TYPE_TWIN
    {.trackLength = 7.f,
     .pieceCount = 2,
     .layout = &ObstacleLine::createTwinPiece,
     .play = &ObstacleLine::playTwin},
    // TYPE_VERTICAL
    {.trackLength = 4.f,
     .needsBase = false,
     .activeColor = kPink,
     .startColor = kPink,
     .pieceCount = 1,
     .liesAlongPath = true,
     .layout = &ObstacleLine::createVerticalPiece,
     .play = &ObstacleLine::playVertical},
    // TYPE_SLICE
    {.trackLength = 4.f,
     .needsBase = false,
     .activeColor = kPink,
     .startColor = kGray,
     .startsActive = false,
     .pieceCount = 3,
     .liesAlongPath = true,
     .layout = &ObstacleLine::createSlicePiece,
     .play = &ObstacleLine::playSlice},
    // TYPE_SLICE_ON
    {.trackLength = 4.f,
     .needsBase = false,
     .activeColor = kGreen,
     .startColor = kGreen,
     .pieceCount = 3,
     .layout = &ObstacleLine::createSlicePiece,
     .play = &ObstacleLine::playSlice},
    // TYPE_LIGHT_ORDER
    {.trackLength = 6.f,
     .needsBase = false,
     .activeColor = kGreen,
     .startColor = kGray,
     .startsActive = false,
     .pieceCount = 5,
     .layout = &ObstacleLine::createLightPiece,
     .play = &ObstacleLine::playLightOrder},
    // TYPE_LIGHT_RANDOM
    {.trackLength = 6.f,
     .needsBase = false,
     .activeColor = kPink,
     .startColor = kGray,
     .startsActive = false,
     .pieceCount = 5,
     .layout = &ObstacleLine::createLightPiece,
     .play = &ObstacleLine::playLightRandom},
    // TYPE_LIGHT_SINGLE
    {.trackLength = 7.f,
     .activeColor = kGreen,
     .pieceCount = 1,
     .layout = &ObstacleLine::createLightPiece,
     .play = &ObstacleLine::playSingle},
};
/// Any other line type: a shown track, nothing on it.
constexpr Row kUnknownLineType{};

}  // namespace

ObstacleLine* ObstacleLine::create() { return engine::makeAutoreleased<ObstacleLine>(); }

// The callbacks running on the bars capture this as a plain pointer, so none of them may run once
// the obstacle is gone.
ObstacleLine::~ObstacleLine() {
    clearPieceNodes();
    removeBaseNode();
}

// The type is used directly as an index, so the rows must stay in the order of the LINETYPE
// values. With eight rows, 0 to 7 find their own; -1 or 8 gets the unknown row, which has neither
// layout nor play.
const ObstacleLine::LineTypeRow& ObstacleLine::getLineTypeRow(std::int32_t line) {
    constexpr auto count = static_cast<std::int32_t>(std::size(kLineTypeRows));
    return line >= 0 && line < count ? kLineTypeRows[line] : kUnknownLineType;
}

// Only the types of the two neighbours count, not how the previous one was itself mirrored: in a
// run of three single lines, both the second and the third give true. No previous obstacle, or one
// of another kind, gives false.
bool ObstacleLine::isReversePlayAfter(std::int32_t line, const ObstacleBase* previous) {
    if (line != TYPE_SINGLE || !previous || previous->getType() != OBSTACLE_LINE) return false;
    const auto* before = dynamic_cast<const ObstacleLine*>(previous);
    return before && before->getLineType() == TYPE_SINGLE;
}

void ObstacleLine::initialize(OBSTACLETYPE obstacleType, LINETYPE line, DIRTYPE dir) {
    setType(obstacleType);
    lineType = line;
    dirType = dir;
    createBaseNode();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

// Depends on the content height alone. At a height of 100 the unit is 50 × 1.732 = 86.6, so a
// single line's track of 7 units is about 606 long and a slice's of 4 units about 346.
float ObstacleLine::getSizeX() const {
    return getRow().trackLength * getUnitLength(getContentSize());
}

bool ObstacleLine::isNeedBase() const { return getRow().needsBase; }

// Centres the track in the content. With a content of 640 × 100 and a single line, the left end is
// at (640 − 606.2) ÷ 2 = 16.9. A track longer than the content gives a negative x and sticks out
// equally on both sides.
engine::Rect ObstacleLine::getTrackRect() const {
    const Size content = getContentSize();
    const float length = getSizeX();
    const float thickness = content.height * kTrackThickness;
    return {(content.width - length) * 0.5f, (content.height - thickness) * 0.5f, length,
            thickness};
}

// May be called again: the old track is removed first. If the sprite cannot be made, the bars are
// still laid out, since they take their places from getTrackRect and not from this node.
void ObstacleLine::createBaseNode() {
    removeBaseNode();
    baseLine = engine::Sprite::create(ObstaclePiece::kBarPicture);
    if (!baseLine) return;
    const Size content = getContentSize();
    const Size picture = baseLine->getContentSize();
    baseLine->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The picture is stretched to the wanted size: a track of 606 over a picture 20 wide needs a
    // scale of 30.3. The guards avoid dividing by an empty picture's size.
    if (picture.width > 0.f) baseLine->setScaleX(getSizeX() / picture.width);
    if (picture.height > 0.f)
        baseLine->setScaleY(content.height * kTrackThickness / picture.height);
    baseLine->setPosition(Vec2(content.width * 0.5f, content.height * 0.5f));
    baseLine->setColor(kTrackColor);
    addChild(baseLine);
    // The track node exists for every line type and is merely hidden where the row does not want
    // it shown.
    if (!isNeedBase()) baseLine->setVisible(false);
}

void ObstacleLine::removeBaseNode() { engine::removeAndForget(baseLine); }

// ----- bars -----

void ObstacleLine::createPieceNodes() {
    // Null for an unknown line type, which then has no bars.
    if (const auto layout = getRow().layout) (this->*layout)();
}

// The anchor is the bar's left end, so at the far end the bar's own length is taken off: on a
// track from 0 to 600, a bar of 100 starts at 0, or at 500 when mirrored. playSingle uses the same
// two places.
void ObstacleLine::createSinglePiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 1;
    layout.size =
        Size(track.size.width * kSlidingBarLength, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.f, 0.5f);
    // Mirrored, the bar starts at the far end of the track.
    layout.firstX = getReversePlay() ? track.getMaxX() - layout.size.width : track.getMinX();
    layOutAsMade(layout);
}

// On a track of 600 with bars of 100 the step is 500, so bar 0 covers 0 to 100 and bar 1 covers
// 500 to 600, both flush with the track's ends.
void ObstacleLine::createTwinPiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 2;
    layout.size =
        Size(track.size.width * kSlidingBarLength, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.f, 0.5f);
    layout.firstX = track.getMinX();
    layout.stepX = track.size.width - layout.size.width;  // one at each end
    layOutAsMade(layout);
}

// One bar as long as the whole track. It never moves along it; playVertical only switches it on
// and off.
void ObstacleLine::createVerticalPiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 1;
    layout.size = Size(track.size.width, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.f, 0.5f);
    layout.firstX = track.getMinX();
    layOutAsMade(layout);
}

// The bars share the track equally: on a track of 300 with three bars, each is 100 long and the
// centres lie at 50, 150 and 250. The centre anchor makes each bar turn about its own middle in
// processSlice. A row that uses this layout needs a piece count above zero, as the track is
// divided by it.
void ObstacleLine::createSlicePiece() {
    const engine::Rect track = getTrackRect();
    const float share = track.size.width / static_cast<float>(getRow().pieceCount);
    PieceLayout layout;
    layout.size = Size(share, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.5f, 0.5f);
    layout.firstX = track.getMinX() + share * 0.5f;
    layout.stepX = share;
    layOutAsMade(layout);
}

void ObstacleLine::createLightPiece() {
    const engine::Rect track = getTrackRect();
    // Divided by kLightCount and not by the row's count, so the one sliding light gets the same
    // content width as a light of the group. For a group to fill the track exactly, its row's
    // count must equal kLightCount.
    const float share = track.size.width / kLightCount;
    PieceLayout layout;
    layout.size = Size(share, getContentSize().height);
    layout.firstX = track.getMinX() + share * 0.5f;
    if (getRow().pieceCount == 1) {
        // One light that slides like a single bar.
        layout.anchor = Vec2(0.f, 0.5f);
    } else {
        layout.anchor = Vec2(0.5f, 0.5f);
        layout.scale = kLightScale;
        layout.stepX = share;
    }
    layOutAsMade(layout);
}

// Completes a layout with what the row decides. The count is overwritten here, so the row's piece
// count wins over one set by the layout method.
void ObstacleLine::layOutAsMade(PieceLayout& layout) {
    const LineTypeRow& row = getRow();
    layout.count = row.pieceCount;
    layout.color = row.startColor;
    layout.active = row.startsActive;
    placePieces(layout);
}

// Makes the bars when there are none, and otherwise puts the existing ones back. The second path
// leaves anchor, size and scale alone, so those stay as first built until the bars are cleared.
void ObstacleLine::placePieces(const PieceLayout& layout) {
    const float y = getContentSize().height * 0.5f;
    auto placeOf = [&](int i) { return Vec2(layout.firstX + layout.stepX * i, y); };

    if (pieceNodes.empty()) {
        keptRuns_.dropIdle();  // the runs of bars that went
        for (int i = 0; i < layout.count; ++i) {
            ObstaclePiece* piece = ObstaclePiece::create();
            // A bar that cannot be made is skipped while the others keep their own index, which is
            // why the restoring loop goes by index and not by position in the list.
            if (!piece) continue;
            piece->setAnchorPoint(layout.anchor);
            piece->setContentSize(layout.size);
            piece->setScale(layout.scale);
            piece->setPosition(placeOf(i));
            piece->initialize(i, ObstaclePiece::PIECE_BAR, layout.color, true, false);
            piece->setActive(layout.active);
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        return;
    }
    // Back as made, matched by index. Shown too: a bar frozen while hidden (a blink, a reset
    // in the middle of one) must not come back as an invisible, dangerous bar.
    for (ObstaclePiece* piece : pieceNodes) {
        const int i = piece->getIndex();
        if (i < 0 || i >= layout.count) continue;
        piece->setPosition(placeOf(i));
        // A slice bar may have been stopped in the middle of a turn.
        piece->setRotation(0.f);
        piece->updateColor(0.f, layout.color);
        piece->setActive(layout.active);
        piece->setVisible(true);
    }
}

// The colour follows the live state alone, whether or not the bar is hidden as well: a slice-on
// bar is green while live and grey otherwise.
void ObstacleLine::onPieceSwitched(ObstaclePiece* piece, bool live, bool /*visibilityToo*/) {
    piece->updateColor(0.f, live ? getRow().activeColor : ObstaclePiece::COLOR_GRAY);
}

// ----- playing -----

void ObstacleLine::playNodeAction() {
    if (const auto play = getRow().play) (this->*play)();
}

// Slides each bar to the far end and back without end. The targets are absolute, so a bar found
// anywhere on the track still heads for the far end and the rounds do not drift. Earlier actions
// are stopped first, or a second call would leave two loops pulling at the same bar.
void ObstacleLine::playSingle() {
    stopPieceActions();
    const engine::Rect track = getTrackRect();
    for (ObstaclePiece* piece : pieceNodes) {
        const float y = piece->getPositionY();
        Vec2 nearEnd(track.getMinX(), y);
        Vec2 farEnd(track.getMaxX() - piece->getContentSize().width, y);
        // A mirrored bar was laid out at the far end. Without the swap its first move would lead
        // to where it already stands, and it would sit still for that whole leg.
        if (getReversePlay()) std::swap(nearEnd, farEnd);
        piece->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveTo::create(kSingleMoveDuration, farEnd),
                                      engine::MoveTo::create(kSingleMoveDuration, nearEnd)})));
    }
}

// The bars swap ends and return, passing each other on the way: on a track of 600 with bars of
// 100, bar 0 goes from 0 to 500 while bar 1 goes from 500 to 0. The return point is wherever the
// bar stands at the call, so the bars must be in their laid-out places before this runs.
void ObstacleLine::playTwin() {
    stopPieceActions();
    const engine::Rect track = getTrackRect();
    for (ObstaclePiece* piece : pieceNodes) {
        const Vec2 start = piece->getPosition();
        const float x = piece->getIndex() == 0 ? track.getMaxX() - piece->getContentSize().width
                                               : track.getMinX();
        piece->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveTo::create(kTwinMoveDuration, Vec2(x, start.y)),
                                      engine::MoveTo::create(kTwinMoveDuration, start)})));
    }
}

// The bar is made live and shown, so the round begins with a wait before it is first hidden and
// disarmed. Both halves last equally long.
void ObstacleLine::playVertical() {
    stopPieceActions();
    for (ObstaclePiece* piece : pieceNodes) {
        piece->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(kVerticalBlinkDuration),
             engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
             engine::DelayTime::create(kVerticalBlinkDuration),
             engine::CallFunc::create([this, piece] { activePiece(piece, true); })})));
    }
}

// Bar i begins i staggers late: 0, 1 and 2 times kSliceStagger. The delay is applied once, and
// since all the bars' rounds are equally long, the offset between them lasts.
void ObstacleLine::playSlice() {
    stopPieceActions();
    int i = 0;
    for (ObstaclePiece* piece : pieceNodes) {
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kSliceStagger * i++),
             engine::CallFunc::create([this, piece] { processSlice(piece); })}));
    }
}

// The side is drawn once, before the loop is built, so a bar keeps turning the same way until it
// is played again. For TYPE_SLICE, which starts harmless, a round is: rest, turn upright, go live,
// rest, turn level, go grey. For TYPE_SLICE_ON the two switches are exchanged. The switch comes
// after the turn has ended, so while turning a bar keeps its previous state.
void ObstacleLine::processSlice(ObstaclePiece* piece) {
    if (!piece) return;
    const float angle = engine::Random::intInRange(0, 1) == 1 ? kSliceTurnAngle : -kSliceTurnAngle;
    // Upright, a slice bar switches its state; level again, it switches back.
    const bool on = getRow().startsActive;
    auto upright = [this, piece, on] {
        on ? inactivePiece(piece, false) : activePiece(piece, false);
    };
    auto flat = [this, piece, on] { on ? activePiece(piece, false) : inactivePiece(piece, false); };
    piece->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kSliceRestDuration),
         engine::RotateTo::create(kSliceTurnDuration, angle), engine::CallFunc::create(upright),
         engine::DelayTime::create(kSliceRestDuration),
         engine::RotateTo::create(kSliceTurnDuration, 0.f), engine::CallFunc::create(flat)})));
}

// One round lights the bars one after another. With a stagger of 0.5 s, five lights would go live
// at 0, 0.5, 1, 1.5 and 2 s. The last of them leads on through processLightOrder and
// processLightOrderDone back to here.
void ObstacleLine::playLightOrder() {
    stopPieceActions();
    int i = 0;
    for (ObstaclePiece* piece : pieceNodes) {
        const float delay = kLightOrderStagger * i++;
        // The delay differs from light to light, so it is handed over along with the run's name.
        // The inner callback copies the piece pointer, because it runs long after this loop has
        // ended.
        piece->runAction(keptRuns_.take(piece, kLightOrderStartRun, {delay}, [&] {
            return engine::Sequence::create(
                {engine::DelayTime::create(delay),
                 engine::CallFunc::create([this, piece] { processLightOrder(piece); })});
        }));
    }
}

void ObstacleLine::processLightOrder(ObstaclePiece* piece) {
    if (!piece) return;
    activePiece(piece, false);
    // Only the last light goes on to the hold: of five, index 4, as 4 + 1 = 5. If every light did,
    // the round would be ended several times over.
    if (static_cast<std::size_t>(piece->getIndex()) + 1 != pieceNodes.size()) return;
    piece->runAction(keptRuns_.take(piece, kLightOrderHoldRun, {}, [this] {
        return engine::Sequence::create(
            {engine::DelayTime::create(kLightOrderHoldDuration),
             engine::CallFunc::create([this] { processLightOrderDone(); })});
    }));
}

// Switches all the lights off together, then rests before the next round. The wait runs on the
// last light, so stopping the bars' actions during it also prevents the restart.
void ObstacleLine::processLightOrderDone() {
    for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, false);
    if (pieceNodes.empty()) return;
    ObstaclePiece* last = pieceNodes.back();
    last->runAction(keptRuns_.take(last, kLightOrderRestRun, {}, [this] {
        return engine::Sequence::create({engine::DelayTime::create(kLightOrderRestDuration),
                                         engine::CallFunc::create([this] { playLightOrder(); })});
    }));
}

// Lights one randomly chosen bar, and its run calls this again at the end. The same bar may be
// drawn twice in a row.
void ObstacleLine::playLightRandom() {
    stopPieceActions();
    if (pieceNodes.empty()) return;
    // Every light's round is built before the first one comes (found again after that).
    for (ObstaclePiece* light : pieceNodes) lightRandomRunOf(light);
    const int last = static_cast<int>(pieceNodes.size()) - 1;
    ObstaclePiece* piece =
        pieceNodes[static_cast<std::size_t>(engine::Random::intInRange(0, last))];
    // Live before its run starts, because the run opens with the wait during which the light stays
    // on.
    activePiece(piece, false);
    piece->runAction(lightRandomRunOf(piece));
}

// The round of one light: on for kLightRandomDuration, then off for as long again with no light
// live, then the next draw. It carries no values of its own, as the durations are constants.
engine::Action* ObstacleLine::lightRandomRunOf(ObstaclePiece* piece) {
    return keptRuns_.take(piece, kLightRandomRun, {}, [&] {
        return engine::Sequence::create(
            {engine::DelayTime::create(kLightRandomDuration),
             engine::CallFunc::create([this, piece] { inactivePiece(piece, false); }),
             engine::DelayTime::create(kLightRandomDuration),
             engine::CallFunc::create([this] { playLightRandom(); })});
    });
}

// ----- what the play field calls -----

void ObstacleLine::disableNode() { stopNodeAction(); }

// Builds the line obstacle for one slot. The preparation must come before initialize, which lays
// out the bars from the content size and mirroring and may start playing at once. A previous
// centre at x 300 and a slot at x 100 mean the path comes from the right, so the direction is
// left; equal x counts as right.
ObstacleBase* createObstacleLine(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleLine* obstacle = ObstacleLine::create();
    if (!obstacle) return nullptr;

    const auto line = static_cast<ObstacleLine::LINETYPE>(kind.variant);
    const bool fromRight = spawn.previousCentre.x > spawn.slotCentre.x;
    prepareForSlot(obstacle, kind, spawn,
                   ObstacleLine::isReversePlayAfter(line, spawn.previousObstacle));
    obstacle->initialize(ObstacleBase::OBSTACLE_LINE, line,
                         fromRight ? ObstacleLine::DIR_LEFT : ObstacleLine::DIR_RIGHT);

    // Across the path. The blinking bar and the bars that turn dangerous lie along it instead
    // (the latter then turn upright, across it).
    float angle = fromRight ? -ObstacleLine::kSlantAngle : ObstacleLine::kSlantAngle;
    if (ObstacleLine::getLineTypeRow(line).liesAlongPath) angle = -angle;
    // Rotation and skew take the same signed angle, so changing its sign mirrors the whole slant.
    // They act on the obstacle, so the track and the bars lean together while the layout stays in
    // plain local coordinates.
    obstacle->setRotation(angle);
    obstacle->setSkewX(angle);
    return obstacle;
}

/*
 * Builds and animates the bars of an obstacle laid along a centred track, with the line type
 * choosing layout and motion. createPieceNodes picks a layout, and placePieces either makes the
 * bars from it or puts existing ones back; playNodeAction then starts the matching motion as
 * actions on the bars. Some motions loop by RepeatForever, the ordered and random lights by
 * callbacks that start the next round. Each bar's active flag links animation and contact:
 * callbacks switch it, and collectLethalShape reports only active bars.
 */
#include "game/obstacles/obstacle_line.h"

#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "game/obstacles/obstacle_geometry.h"

using engine::Size;
using engine::Vec2;

namespace {

/// d of the track lengths: half the content height times 1.732.
float getUnitLength(const Size& content) { return content.height * 0.5f * 1.732f; }

}  // namespace

ObstacleLine* ObstacleLine::create() { return engine::makeAutoreleased<ObstacleLine>(); }

ObstacleLine::~ObstacleLine() {
    // The bars' callbacks hold a bare pointer to this obstacle, so the bars are taken off before
    // it goes.
    clearPieceNodes();
    removeBaseNode();
}

bool ObstacleLine::isReversePlayAfter(std::int32_t line, const ObstacleBase* previous) {
    // Only a single line straight after another single line is mirrored. The test looks at the
    // previous one's line type, not at whether it was mirrored itself, so of three singles in a
    // row the second and the third both are.
    if (line != TYPE_SINGLE || !previous || previous->getType() != OBSTACLE_LINE) return false;
    const auto* before = dynamic_cast<const ObstacleLine*>(previous);
    return before && before->getLineType() == TYPE_SINGLE;
}

void ObstacleLine::initialize(OBSTACLETYPE obstacleType, LINETYPE line, DIRTYPE dir) {
    setType(obstacleType);
    lineType = line;
    dirType = dir;
    // A repeated call builds the track anew, but bars that already exist are only put back, with
    // the size and anchor they were made with. Changing to another line type therefore needs
    // clearPieceNodes first.
    createBaseNode();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

float ObstacleLine::getSizeX() const {
    // A type outside the table, negative or too large, takes the last length. With a content
    // height of 100, d is 86.6, so a length of 2 units gives 173.2.
    const float units = lineType >= 0 && static_cast<std::size_t>(lineType) < kTrackLengths.size()
                            ? kTrackLengths[static_cast<std::size_t>(lineType)]
                            : kTrackLengths.back();
    return units * getUnitLength(getContentSize());
}

bool ObstacleLine::isNeedBase() const {
    return lineType == TYPE_SINGLE || lineType == TYPE_TWIN || lineType >= TYPE_LIGHT_SINGLE;
}

engine::Rect ObstacleLine::getTrackRect() const {
    const Size content = getContentSize();
    const float length = getSizeX();
    const float thickness = content.height * kTrackThickness;
    // Centred on the content and free to reach past it: a length of 173.2 on a slot 100 wide runs
    // from x = −36.6 to 136.6.
    return {(content.width - length) * 0.5f, (content.height - thickness) * 0.5f, length,
            thickness};
}

void ObstacleLine::createBaseNode() {
    removeBaseNode();
    baseLine = engine::Sprite::create(ObstaclePiece::kBarPicture);
    if (!baseLine) return;
    const Size content = getContentSize();
    const Size picture = baseLine->getContentSize();
    baseLine->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (picture.width > 0.f) baseLine->setScaleX(getSizeX() / picture.width);
    if (picture.height > 0.f)
        baseLine->setScaleY(content.height * kTrackThickness / picture.height);
    baseLine->setPosition(Vec2(content.width * 0.5f, content.height * 0.5f));
    baseLine->setColor(kTrackColor);
    addChild(baseLine);
    if (!isNeedBase()) baseLine->setVisible(false);
}

void ObstacleLine::removeBaseNode() { engine::removeAndForget(baseLine); }

// ----- bars -----

void ObstacleLine::createPieceNodes() {
    switch (lineType) {
        case TYPE_SINGLE:
            createSinglePiece();
            break;
        case TYPE_TWIN:
            createTwinPiece();
            break;
        case TYPE_VERTICAL:
            createVerticalPiece();
            break;
        case TYPE_SLICE:
        case TYPE_SLICE_ON:
            createSlicePiece();
            break;
        case TYPE_LIGHT_ORDER:
        case TYPE_LIGHT_RANDOM:
        case TYPE_LIGHT_SINGLE:
            createLightPiece();
            break;
        default:
            break;
    }
}

void ObstacleLine::createSinglePiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 1;
    layout.size =
        Size(track.size.width * kSlidingBarLength, getContentSize().height * kBarThickness);
    // The anchor on the left edge makes a bar's x its left end, so travel stops at the track's end
    // less the bar's length: on a track from 0 to 200, a bar of 50 has its x between 0 and 150.
    layout.anchor = Vec2(0.f, 0.5f);
    // Mirrored, the bar starts at the far end of the track.
    layout.firstX = getReversePlay() ? track.getMaxX() - layout.size.width : track.getMinX();
    layout.color = ObstaclePiece::COLOR_CYAN;
    layout.active = true;
    placePieces(layout);
}

void ObstacleLine::createTwinPiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 2;
    layout.size =
        Size(track.size.width * kSlidingBarLength, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.f, 0.5f);
    layout.firstX = track.getMinX();
    layout.stepX = track.size.width - layout.size.width;  // one at each end
    layout.color = ObstaclePiece::COLOR_CYAN;
    layout.active = true;
    placePieces(layout);
}

void ObstacleLine::createVerticalPiece() {
    const engine::Rect track = getTrackRect();
    PieceLayout layout;
    layout.count = 1;
    layout.size = Size(track.size.width, getContentSize().height * kBarThickness);
    layout.anchor = Vec2(0.f, 0.5f);
    layout.firstX = track.getMinX();
    layout.color = ObstaclePiece::COLOR_PINK;
    layout.active = true;
    placePieces(layout);
}

void ObstacleLine::createSlicePiece() {
    const engine::Rect track = getTrackRect();
    const float share = track.size.width / kSliceCount;
    const bool on = lineType == TYPE_SLICE_ON;
    PieceLayout layout;
    layout.count = kSliceCount;
    layout.size = Size(share, getContentSize().height * kBarThickness);
    // The centre anchor lets a bar turn about its own middle, so the first x is half a share in:
    // with shares of 50 on a track from 0, the centres are 25, 75, 125 and so on.
    layout.anchor = Vec2(0.5f, 0.5f);
    layout.firstX = track.getMinX() + share * 0.5f;
    layout.stepX = share;
    layout.color = on ? ObstaclePiece::COLOR_GREEN : ObstaclePiece::COLOR_GRAY;
    layout.active = on;
    placePieces(layout);
}

void ObstacleLine::createLightPiece() {
    const engine::Rect track = getTrackRect();
    const float share = track.size.width / kLightCount;
    PieceLayout layout;
    layout.size = Size(share, getContentSize().height);
    layout.firstX = track.getMinX() + share * 0.5f;
    if (lineType == TYPE_LIGHT_SINGLE) {
        // One light that slides like a single bar.
        layout.count = 1;
        layout.anchor = Vec2(0.f, 0.5f);
        layout.color = ObstaclePiece::COLOR_CYAN;
        layout.active = true;
    } else {
        layout.count = kLightCount;
        layout.anchor = Vec2(0.5f, 0.5f);
        layout.scale = kLightScale;
        layout.stepX = share;
        layout.color = ObstaclePiece::COLOR_GRAY;
        layout.active = false;
    }
    placePieces(layout);
}

void ObstacleLine::placePieces(const PieceLayout& layout) {
    const float y = getContentSize().height * 0.5f;
    auto placeOf = [&](int i) { return Vec2(layout.firstX + layout.stepX * i, y); };

    if (pieceNodes.empty()) {
        keptRuns_.dropIdle();  // the runs of bars that went
        for (int i = 0; i < layout.count; ++i) {
            ObstaclePiece* piece = ObstaclePiece::create();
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
        piece->setRotation(0.f);
        piece->updateColor(0.f, layout.color);
        piece->setActive(layout.active);
        piece->setVisible(true);
    }
}

// activePiece applies this colour. The sliding motions do not call it, so sliding bars keep the
// colour they were made with while they play.
ObstaclePiece::COLORTYPE ObstacleLine::getActiveColor() const {
    switch (lineType) {
        case TYPE_VERTICAL:
        case TYPE_SLICE:
        case TYPE_LIGHT_RANDOM:
            return ObstaclePiece::COLOR_PINK;
        case TYPE_SLICE_ON:
        case TYPE_LIGHT_ORDER:
        case TYPE_LIGHT_SINGLE:
            return ObstaclePiece::COLOR_GREEN;
        default:
            return ObstaclePiece::COLOR_CYAN;
    }
}

void ObstacleLine::activePiece(ObstaclePiece* piece, bool show) {
    if (!piece) return;
    if (show) piece->setVisible(true);
    piece->setActive(true);
    piece->updateColor(0.f, getActiveColor());
}

void ObstacleLine::inactivePiece(ObstaclePiece* piece, bool hide) {
    if (!piece) return;
    if (hide) piece->setVisible(false);
    piece->setActive(false);
    piece->updateColor(0.f, ObstaclePiece::COLOR_GRAY);
}

// ----- playing -----

void ObstacleLine::playNodeAction() {
    switch (lineType) {
        case TYPE_SINGLE:
        case TYPE_LIGHT_SINGLE:
            playSingle();
            break;
        case TYPE_TWIN:
            playTwin();
            break;
        case TYPE_VERTICAL:
            playVertical();
            break;
        case TYPE_SLICE:
        case TYPE_SLICE_ON:
            playSlice();
            break;
        case TYPE_LIGHT_ORDER:
            playLightOrder();
            break;
        case TYPE_LIGHT_RANDOM:
            playLightRandom();
            break;
        default:
            break;
    }
}

void ObstacleLine::stopPieceActions() {
    for (ObstaclePiece* piece : pieceNodes) piece->stopAllActions();
}

// Like the other play methods it stops the bars first, so that playing twice does not leave two
// motions fighting over one bar.
void ObstacleLine::playSingle() {
    stopPieceActions();
    const engine::Rect track = getTrackRect();
    for (ObstaclePiece* piece : pieceNodes) {
        const float y = piece->getPositionY();
        // The ends come from the track, not from where the bar stands, so play can go on from a
        // stopped position. A leg takes the same time whatever its distance, so a first leg begun
        // mid-track is slower.
        Vec2 nearEnd(track.getMinX(), y);
        Vec2 farEnd(track.getMaxX() - piece->getContentSize().width, y);
        if (getReversePlay()) std::swap(nearEnd, farEnd);
        piece->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveTo::create(kSingleMoveDuration, farEnd),
                                      engine::MoveTo::create(kSingleMoveDuration, nearEnd)})));
    }
}

void ObstacleLine::playTwin() {
    stopPieceActions();
    const engine::Rect track = getTrackRect();
    for (ObstaclePiece* piece : pieceNodes) {
        // The start is read from where the bar stands, so the bars need to be at their ends when
        // this runs, as createPieceNodes leaves them; one stopped mid-track and played without a
        // reset would swing between that point and its target. On a track from 0 to 200 with bars
        // of 50, bar 0 goes from 0 to 150 and back while bar 1 goes from 150 to 0 and back.
        const Vec2 start = piece->getPosition();
        const float x = piece->getIndex() == 0 ? track.getMaxX() - piece->getContentSize().width
                                               : track.getMinX();
        piece->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveTo::create(kTwinMoveDuration, Vec2(x, start.y)),
                                      engine::MoveTo::create(kTwinMoveDuration, start)})));
    }
}

void ObstacleLine::playVertical() {
    stopPieceActions();
    for (ObstaclePiece* piece : pieceNodes) {
        // The bar is made shown and dangerous, so the loop opens with a wait, then gives equal
        // times to hidden and shown. Flag and visibility change in the same call, so the blink
        // never leaves an invisible bar dangerous.
        piece->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(kVerticalBlinkDuration),
             engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
             engine::DelayTime::create(kVerticalBlinkDuration),
             engine::CallFunc::create([this, piece] { activePiece(piece, true); })})));
    }
}

void ObstacleLine::playSlice() {
    stopPieceActions();
    int i = 0;
    for (ObstaclePiece* piece : pieceNodes) {
        // Bar i starts i × kSliceStagger late, which sends the turns along the track as a wave.
        // The sequence ends in processSlice, which puts the endless loop on the same bar.
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kSliceStagger * i++),
             engine::CallFunc::create([this, piece] { processSlice(piece); })}));
    }
}

void ObstacleLine::processSlice(ObstaclePiece* piece) {
    if (!piece) return;
    // Drawn once for each bar when its loop starts, not for each turn, so a bar leans the same way
    // until it is played again.
    const float angle = engine::Random::intInRange(0, 1) == 1 ? kSliceTurnAngle : -kSliceTurnAngle;
    // Upright, a slice bar switches its state; level again, it switches back.
    const bool on = lineType == TYPE_SLICE_ON;
    auto upright = [this, piece, on] {
        on ? inactivePiece(piece, false) : activePiece(piece, false);
    };
    auto flat = [this, piece, on] { on ? activePiece(piece, false) : inactivePiece(piece, false); };
    // The state changes only when a turn is complete: a TYPE_SLICE bar is still harmless while it
    // rises and still dangerous while it goes back level. Earlier actions are not stopped here, so
    // calling this on a bar that is already turning would add a second loop.
    piece->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kSliceRestDuration),
         engine::RotateTo::create(kSliceTurnDuration, angle), engine::CallFunc::create(upright),
         engine::DelayTime::create(kSliceRestDuration),
         engine::RotateTo::create(kSliceTurnDuration, 0.f), engine::CallFunc::create(flat)})));
}

void ObstacleLine::playLightOrder() {
    stopPieceActions();
    int i = 0;
    for (ObstaclePiece* piece : pieceNodes) {
        const float delay = kLightOrderStagger * i++;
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
    // Only the last light carries the round on. This relies on indices that run from 0 without
    // gaps: of 5 lights, index 4 passes because 4 + 1 equals the number of bars.
    if (static_cast<std::size_t>(piece->getIndex()) + 1 != pieceNodes.size()) return;
    piece->runAction(keptRuns_.take(piece, kLightOrderHoldRun, {}, [this] {
        return engine::Sequence::create(
            {engine::DelayTime::create(kLightOrderHoldDuration),
             engine::CallFunc::create([this] { processLightOrderDone(); })});
    }));
}

void ObstacleLine::processLightOrderDone() {
    for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, false);
    if (pieceNodes.empty()) return;
    ObstaclePiece* last = pieceNodes.back();
    // One bar times the rest for all of them, and playLightOrder then starts a new round on every
    // bar.
    last->runAction(keptRuns_.take(last, kLightOrderRestRun, {}, [this] {
        return engine::Sequence::create({engine::DelayTime::create(kLightOrderRestDuration),
                                         engine::CallFunc::create([this] { playLightOrder(); })});
    }));
}

void ObstacleLine::playLightRandom() {
    stopPieceActions();
    if (pieceNodes.empty()) return;
    // Every light's round is built before the first one comes (found again after that).
    for (ObstaclePiece* light : pieceNodes) lightRandomRunOf(light);
    // Without the early return above, an empty list would give a range of 0 to −1. The same light
    // may be drawn twice running.
    const int last = static_cast<int>(pieceNodes.size()) - 1;
    ObstaclePiece* piece =
        pieceNodes[static_cast<std::size_t>(engine::Random::intInRange(0, last))];
    activePiece(piece, false);
    piece->runAction(lightRandomRunOf(piece));
}

engine::Action* ObstacleLine::lightRandomRunOf(ObstaclePiece* piece) {
    // One light's round: lit for kLightRandomDuration, dark for as long, then a new draw. The
    // light is harmless again before that draw, so the rounds keep no more than one lit at a time.
    // The steps capture only the obstacle and the bar, which stay the same when the run is used
    // again.
    return keptRuns_.take(piece, kLightRandomRun, {}, [&] {
        return engine::Sequence::create(
            {engine::DelayTime::create(kLightRandomDuration),
             engine::CallFunc::create([this, piece] { inactivePiece(piece, false); }),
             engine::DelayTime::create(kLightRandomDuration),
             engine::CallFunc::create([this] { playLightRandom(); })});
    });
}

// ----- what the play field calls -----

void ObstacleLine::stopNodeAction() { stopPieceActions(); }

// Motion stops but the flags stay as they are, so a bar stopped while active is still reported by
// collectLethalShape.
void ObstacleLine::disableNode() { stopNodeAction(); }

void ObstacleLine::resetNodeAction() {
    // The order counts: the bars must be back in their made places before play, because playTwin
    // takes those as its starting points.
    stopNodeAction();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleLine::updateTick(float /*dt*/) {
    for (ObstaclePiece* piece : pieceNodes) piece->updateCollidePoint();
}

void ObstacleLine::collectLethalShape(LethalShape& out) const {
    out.clear();
    for (const ObstaclePiece* piece : pieceNodes) {
        // The segment is the bar's middle line as drawn, so the bar's thickness adds nothing to
        // it, and it turns as the bar turns.
        if (piece->isActive()) out.addSegment(getPieceFieldSegment(piece));
    }
}

bool ObstacleLine::isCollision(const PointArray* playerPolygon, const Vec2& playerCentre) {
    return ObstacleBase::isCollision(playerPolygon, playerCentre) &&
           isTouchingLethalShape(playerPolygon, playerCentre);
}

ObstacleBase* createObstacleLine(const ObstacleSpawn& spawn) {
    const std::int32_t line = ObstacleLine::getSlotLineType(spawn.slotType);
    if (line < 0) return nullptr;
    ObstacleLine* obstacle = ObstacleLine::create();
    if (!obstacle) return nullptr;

    const bool fromRight = spawn.previousCentre.x > spawn.slotCentre.x;
    // Preferences and placement come before initialize: a single bar's starting end depends on
    // reverse play, the lengths on the content size, and playing at once on auto play.
    obstacle->updatePrefs(false, true,
                          ObstacleLine::isReversePlayAfter(line, spawn.previousObstacle), true);
    placeOnSlot(obstacle, spawn);
    obstacle->initialize(ObstacleBase::OBSTACLE_LINE, static_cast<ObstacleLine::LINETYPE>(line),
                         fromRight ? ObstacleLine::DIR_LEFT : ObstacleLine::DIR_RIGHT);

    // Across the path. The blinking bar and the bars that turn dangerous lie along it instead
    // (the latter then turn upright, across it).
    float angle = fromRight ? -ObstacleLine::kSlantAngle : ObstacleLine::kSlantAngle;
    if (line == ObstacleLine::TYPE_VERTICAL || line == ObstacleLine::TYPE_SLICE) angle = -angle;
    // Applied to the whole node after its parts are built level, so track and bars slant together
    // and the layout code can work in straight coordinates.
    obstacle->setRotation(angle);
    obstacle->setSkewX(angle);
    return obstacle;
}

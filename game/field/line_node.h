#pragma once

#include <cstdint>

#include "engine/core/clipping_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"

class PointNode;

/// A straight, thin, coloured bar drawn from "line_base.png".
///
/// The content size is the line's length (width) and thickness (height). The owner anchors
/// the line at its start, places it there and turns it towards the end; the line only builds
/// its picture, colours it for its kind and slides or fades the picture. Path lines show the
/// bar only through the dash mask; drawing lines start slid out to the left and show only the
/// part of the bar that lies over the line's own rectangle.
class LineNode : public engine::Node {
  public:
    enum LINETYPE : std::int32_t {
        LINE_NONE = 0,
        LINE_PATH = 1,      ///< dashed path between two points of the field
        LINE_TAIL = 2,      ///< track of a moving point
        LINE_DRAWING = 3,   ///< outlines of a point; slides in
        LINE_BASIC = 4,     ///< underline of the basic-mode start button
        LINE_INFINITE = 5,  ///< underline of the infinite-mode start button
        LINE_MENU = 6,      ///< decorative lines of the main menu
    };

    static constexpr const char* kBasePicture = "line_base.png";
    static constexpr const char* kDashMaskPicture = "line_dash_mask.png";
    static constexpr engine::Color3B kDisabledColor{50, 50, 50};
    static constexpr std::uint8_t kPathOpacity = 200;
    static constexpr std::uint8_t kDisabledOpacity = 50;

    /// None when the node cannot be initialised.
    static LineNode* create();
    bool init() override;

    virtual LINETYPE getLineType() const { return lineType; }
    /// Only stores the kind; the picture stays as it was built.
    virtual void setLineType(LINETYPE type) { lineType = type; }
    virtual std::int32_t getLevel() const { return level; }
    virtual void setLevel(std::int32_t value) { level = value; }
    virtual PointNode* getBeginPoint() const { return beginPoint; }
    virtual void setBeginPoint(PointNode* point) { beginPoint = point; }
    virtual PointNode* getEndPoint() const { return endPoint; }
    virtual void setEndPoint(PointNode* point) { endPoint = point; }
    virtual bool getPathLine() const { return pathLine; }
    virtual void setPathLine(bool value) { pathLine = value; }

    /// Stores the kind and builds the picture, fitted to the content size as it is now.
    void initialize(LINETYPE type);
    [[nodiscard]] static engine::Color3B getLineColor(LINETYPE type);

    /// After `delay`, slides the picture back into place over `duration`.
    void showLine(float delay, float duration);
    /// Slides the picture out to the left of its place; `immediate` puts it there at once.
    void hideLine(float delay, float duration, bool immediate);
    void fadeOutLine(float delay, float duration);
    void fadeInLine(float delay, float duration);
    /// The kind's colour and opacity again.
    void enableLine();
    /// Dark grey and nearly transparent.
    void disableLine();
    /// The visible fraction of a sliding picture: 0 slid out, 1 in place.
    [[nodiscard]] float getDrawingScale() const;

    void removeBaseNode();

    [[nodiscard]] engine::Sprite* getBaseSprite() const { return baseSprite; }
    [[nodiscard]] engine::ClippingNode* getClipper() const { return clipper; }

    LineNode() = default;

  protected:
    ~LineNode() override;

    void createBaseNode(LINETYPE type);

  private:
    void fadeLineTo(float delay, float duration, std::uint8_t opacity);

    LINETYPE lineType = LINE_NONE;
    std::int32_t level = 0;
    PointNode* beginPoint = nullptr;
    PointNode* endPoint = nullptr;
    bool pathLine = false;
    engine::Sprite* baseSprite = nullptr;
    engine::ClippingNode* clipper = nullptr;
};

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

/// The two-digit level counter written beside the start point of a level: level n reads
/// n − 1 ("01" on level 2, "10" on level 11), in the number font, in the lower-right corner
/// of the node's W × H rectangle.
class LevelInfoNode : public engine::Node {
  public:
    static constexpr engine::Color4B kTextColor{251, 196, 42, 255};
    static constexpr float kFontScale = 0.4f;    ///< of H
    static constexpr float kBoxHeight = 0.5f;    ///< of H
    static constexpr float kRightMargin = 7.5f;  ///< between the text and the right edge
    static constexpr float kLineSpacing = 9.f;

    /// None when the node cannot be initialised.
    static LevelInfoNode* create();
    bool init() override;

    virtual std::int32_t getLevel() const { return level; }
    /// Only stores the level; the text stays as it was built.
    virtual void setLevel(std::int32_t value) { level = value; }

    /// Stores the level and writes its counter.
    void initialize(int value);
    void createLevelNode();
    void removeLevelNode();

    /// The counter of `value`: value − 1, two digits at least.
    [[nodiscard]] static std::string getLevelText(std::int32_t value);

    [[nodiscard]] engine::Label* getLevelLabel() const { return levelLabel; }

    LevelInfoNode() = default;

  protected:
    ~LevelInfoNode() override;

  private:
    std::int32_t level = 0;
    engine::Label* levelLabel = nullptr;
};

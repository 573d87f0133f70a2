#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"

/// The actions an obstacle runs on its parts again and again, built once and kept, so that an
/// obstacle in steady play builds (and allocates) nothing.
///
/// A kept action is found by the node it runs on, a number that tells that obstacle's runs
/// apart and the values it was built from (at most `kMaxValues`, compared exactly). It is
/// handed out again only while it is idle, that is not running on a node (never run, ended or
/// stopped: an action has a target only from its start to its stop). Running it again starts
/// it afresh: it reads its start values anew, as a new copy would. When none is idle, a new
/// one is built and kept from then on (a run that starts the next one of its kind from its own
/// last call-back needs two); once a node and kind have `kMaxPerKind`, a new one takes the
/// place of an idle one built from other values, so values that keep changing cannot pile
/// up. The node is only compared, never followed, so a kept action may outlive its node;
/// `dropIdle` forgets those of nodes that are gone.
class KeptRuns {
  public:
    static constexpr std::size_t kMaxValues = 8;
    static constexpr std::size_t kMaxPerKind = 4;  ///< kept for one node and kind, unless busy

    /// The idle action kept for (`node`, `kind`, `values`), or the one `build()` makes (an
    /// autoreleased action, kept from then on; `build` is called only then). None when
    /// `build` makes none; values past `kMaxValues` are not told apart.
    template <typename Build>
    engine::Action* take(const engine::Node* node, std::int32_t kind,
                         std::initializer_list<float> values, Build&& build) {
        const std::array<float, kMaxValues> packed = pack(values);
        std::size_t stale = kNone;
        if (engine::Action* idle = find(node, kind, packed, stale)) return idle;
        return keep(stale, node, kind, packed, build());
    }
    /// Forgets every idle action (a running one stays: it is still needed).
    void dropIdle();
    [[nodiscard]] std::size_t size() const { return kept_.size(); }

  private:
    struct Kept {
        const engine::Node* node = nullptr;
        std::int32_t kind = 0;
        std::array<float, kMaxValues> values{};
        engine::RefPtr<engine::Action> action;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static std::array<float, kMaxValues> pack(std::initializer_list<float> values);
    /// The idle action built from these values; else none, and `stale` is an idle one of the
    /// node and kind built from others once they have `kMaxPerKind` (else `kNone`).
    engine::Action* find(const engine::Node* node, std::int32_t kind,
                         const std::array<float, kMaxValues>& values, std::size_t& stale);
    /// Keeps `made` (in the place of `stale` when there is one); returns it.
    engine::Action* keep(std::size_t stale, const engine::Node* node, std::int32_t kind,
                         const std::array<float, kMaxValues>& values, engine::Action* made);

    std::vector<Kept> kept_;
};

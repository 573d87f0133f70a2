#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"

using namespace engine;

namespace {

// Nodes are stepped in the order their running actions began, however often a node's last
// action has gone and its bookkeeping been handed to another node.

class ActionOrder : public ActionsTest {
  public:
    /// A never-ending action that writes `name` each time it steps.
    Action* writer(char name) {
        return RepeatForever::create(
            Sequence::create({CallFunc::create([this, name] { written_ += name; }),
                              DelayTime::create(kFrame * 0.5f)}));
    }

  protected:
    /// The names written by one frame.
    std::string stepOnce() {
        written_.clear();
        frame();
        return written_;
    }

    std::string written_;
};

struct OrderCase {
    const char* name;
    /// What happens to nodes a, b, c (running writers, begun in that order) and to d (none).
    std::function<void(ActionOrder&, std::vector<Node*>&)> change;
    const char* order;  // what the next frame writes, several letters a frame each
};

TEST_F(ActionOrder, NodesStepInTheOrderTheirActionsBegan) {
    const OrderCase cases[] = {
        {"nothing changes", [](ActionOrder&, std::vector<Node*>&) {}, "aabbcc"},
        {"a stops and runs again",
         [](ActionOrder& t, std::vector<Node*>& n) {
             n[0]->stopAllActions();
             n[0]->runAction(t.writer('a'));
         },
         "bbccaa"},
        {"b's action is removed, d and b begin",
         [](ActionOrder& t, std::vector<Node*>& n) {
             n[1]->stopAction(n[1]->getActionByTag(7));
             n[3]->runAction(t.writer('d'));
             n[1]->runAction(t.writer('b'));
         },
         "aaccddbb"},
        {"c goes, d begins",
         [](ActionOrder& t, std::vector<Node*>& n) {
             n[2]->removeFromParentAndCleanup(true);
             n[3]->runAction(t.writer('d'));
         },
         "aabbdd"},
        {"all stop, then c, a",
         [](ActionOrder& t, std::vector<Node*>& n) {
             for (Node* node : n) node->stopAllActions();
             n[2]->runAction(t.writer('c'));
             n[0]->runAction(t.writer('a'));
         },
         "ccaa"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node*> nodes{addNode(), addNode(), addNode(), addNode()};
        const std::vector<RefPtr<Node>> kept(nodes.begin(), nodes.end());  // one may leave
        for (int i = 0; i < 3; ++i) {
            Action* a = writer(static_cast<char>('a' + i));
            a->setTag(7);
            nodes[static_cast<std::size_t>(i)]->runAction(a);
        }
        frame();  // every writer under way
        c.change(*this, nodes);
        frame();  // what began in the change starts
        EXPECT_EQ(stepOnce(), c.order);
        for (Node* node : nodes) node->removeFromParentAndCleanup(true);
    }
}

}  // namespace

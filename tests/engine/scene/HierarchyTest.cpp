/*
 * Builds small trees of transforms and checks what follows from their shape: sibling order, world
 * values worked out from local ones, active state passed down from parents, and searches for
 * objects and components. Make places each node with its local values kept, so trees are built
 * from the root down. FindTest keeps one tree for two kinds of path lookup: SceneObject::Find,
 * which starts anywhere among active objects, and Transform::Find, which starts at its own
 * children and also sees inactive ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Quaternion;
using engine::SceneManager;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

using HierarchyTest = SceneTest;

// Allows 1e-4 per axis, as values that have passed through rotations and scales in floating point
// rarely match exactly.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// Passing false keeps the child's local values as created. Otherwise a child of a turned and
// scaled parent would get a local rotation and scale that cancel the parent's, and
// WorldValuesFollowTheParents would not see a lossy scale of 2.
Transform* Make(const std::string& name, Transform* parent = nullptr) {
  Transform* transform = SceneObject::Create(name)->GetTransform();
  if (parent) transform->SetParent(parent, false);
  return transform;
}

TEST_F(HierarchyTest, ChildrenKeepTheirOrderAndSiblingIndices) {
  Transform* root = Make("root");
  Transform* a = Make("a", root);
  Transform* b = Make("b", root);
  Transform* c = Make("c", root);
  EXPECT_EQ(root->Children(), (std::vector<Transform*>{a, b, c}));
  EXPECT_EQ(b->SiblingIndex(), 1);

  c->SetAsFirstSibling();
  EXPECT_EQ(root->Children(), (std::vector<Transform*>{c, a, b}));
  // An index past the end is clamped to the last place, here 2.
  a->SetSiblingIndex(99);
  EXPECT_EQ(root->Children(), (std::vector<Transform*>{c, b, a}));
  EXPECT_EQ(a->SiblingIndex(), 2);

  b->SetParent(nullptr);
  EXPECT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(b->SiblingIndex(), 1) << "second root of the scene";
  EXPECT_EQ(SceneManager::ActiveScene().GetRootObjects(),
            (std::vector<SceneObject*>{root->GetSceneObject(), b->GetSceneObject()}));
  EXPECT_EQ(a->HierarchyPath(), "root/a");
  EXPECT_EQ(a->Root(), root);
  EXPECT_TRUE(a->IsChildOf(root));
  EXPECT_FALSE(root->IsChildOf(a));
}

TEST_F(HierarchyTest, RejectsCyclesAndBadChildIndices) {
  Transform* root = Make("root");
  Transform* child = Make("child", root);
  EXPECT_THROW(root->SetParent(child), std::invalid_argument);
  EXPECT_THROW(root->SetParent(root), std::invalid_argument);
  EXPECT_EQ(root->Parent(), nullptr);
  try {
    root->GetChild(1);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Transform child out of bounds");
  }
}

TEST_F(HierarchyTest, WorldValuesFollowTheParents) {
  Transform* parent = Make("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  parent->SetLocalScale({2, 2, 2});
  Transform* child = Make("child", parent);
  child->SetLocalPosition({1, 0, 0});

  // The parent's scale, rotation and position apply in that order: (1, 0, 0) is scaled to (2, 0,
  // 0), turned 90 degrees about z to (0, 2, 0), then moved by (10, 0, 0) to (10, 2, 0).
  ExpectNear(child->Position(), {10, 2, 0});
  ExpectNear(child->LossyScale(), {2, 2, 2});
  ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({3, 4, 5})), {3, 4, 5});
  ExpectNear(child->Rotation().EulerAngles(), {0, 0, 90});

  // This is the parent's own position, so the local position becomes zero whatever the parent's
  // rotation and scale.
  child->SetPosition({10, 0, 0});
  ExpectNear(child->LocalPosition(), {0, 0, 0});
}

TEST_F(HierarchyTest, EulerAnglesTurnZThenXThenYAndRoundTrip) {
  struct Case {
    Vector3 degrees;
    Vector3 point;
    Vector3 expectedPoint;
  };
  // The case {90, 90, 0} pins down the order: x takes (0, 0, 1) to (0, -1, 0), which y then leaves
  // alone, whereas y first would give (1, 0, 0). The last two cases use the origin, which no
  // rotation moves, and so check only that the angles come back, in the range from 0 up to 360:
  // 300 must not return as -60.
  std::vector<Case> cases = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{30, 45, 60}, {0, 0, 0}, {0, 0, 0}}, {{300, 200, 350}, {0, 0, 0}, {0, 0, 0}},
  };
  Transform* transform = Make("turning");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    transform->SetLocalEulerAngles(c.degrees);
    ExpectNear(transform->LocalEulerAngles(), c.degrees);
    ExpectNear(transform->TransformPoint(c.point), c.expectedPoint);
  }
}

TEST_F(HierarchyTest, ReparentingKeepsWorldOrLocalValuesAsAsked) {
  Transform* parent = Make("parent");
  parent->SetLocalPosition({5, 5, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* kept = Make("kept");
  kept->SetLocalPosition({1, 1, 0});
  Transform* local = Make("local");
  local->SetLocalPosition({1, 1, 0});

  // With true the world position stays at (1, 1, 0) and the local scale is halved to undo the
  // parent's 2. With false the local position stays, so the world position becomes 5 + 2 * 1 = 7
  // on x and y.
  kept->SetParent(parent, true);
  local->SetParent(parent, false);

  ExpectNear(kept->Position(), {1, 1, 0});
  ExpectNear(kept->LocalScale(), {0.5f, 0.5f, 0.5f});
  ExpectNear(local->LocalPosition(), {1, 1, 0});
  ExpectNear(local->Position(), {7, 7, 0});
}

TEST_F(HierarchyTest, AnInactiveParentMakesItsChildrenInactiveInTheHierarchy) {
  Transform* parent = Make("parent");
  Transform* child = Make("child", parent);
  Transform* grandchild = Make("grandchild", child);
  parent->GetSceneObject()->SetActive(false);
  EXPECT_TRUE(child->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(child->GetSceneObject()->ActiveInHierarchy());
  EXPECT_FALSE(grandchild->GetSceneObject()->ActiveInHierarchy());

  Transform* moved = Make("moved");
  moved->SetParent(parent);
  EXPECT_FALSE(moved->GetSceneObject()->ActiveInHierarchy());
  moved->SetParent(nullptr);
  EXPECT_TRUE(moved->GetSceneObject()->ActiveInHierarchy());

  child->GetSceneObject()->SetActive(false);
  parent->GetSceneObject()->SetActive(true);
  EXPECT_FALSE(grandchild->GetSceneObject()->ActiveInHierarchy()) << "child still off itself";
}

TEST_F(HierarchyTest, FindChildFollowsAPathBelowTheObjectActiveOrNot) {
  Transform* root = Make("root");
  Transform* bar = Make("bar", Make("bottom", root));
  Transform* progress = Make("progress", bar);
  progress->GetSceneObject()->SetActive(false);
  SceneObject& go = *root->GetSceneObject();
  EXPECT_EQ(go.FindChild("bottom/bar"), bar->GetSceneObject());
  EXPECT_EQ(go.FindChild("bottom/bar/progress"), progress->GetSceneObject());
  EXPECT_EQ(go.FindChild("bar"), nullptr) << "a path starts at the object's own children";
  EXPECT_EQ(go.FindChild("bottom/missing"), nullptr);
}

TEST_F(HierarchyTest, LayersAreZeroToThirtyOne) {
  auto* object = SceneObject::Create("o");
  object->SetLayer(31);
  EXPECT_EQ(object->Layer(), 31);
  for (int bad : {-1, 32}) {
    try {
      object->SetLayer(bad);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(),
                   "A scene object can only be in one layer. The layer needs to be in the range "
                   "[0...31]");
    }
  }
  EXPECT_EQ(object->Layer(), 31);
}

TEST_F(HierarchyTest, FindsComponentsUpAndDownTheHierarchy) {
  Transform* root = Make("root");
  Transform* child = Make("child", root);
  Transform* grandchild = Make("grandchild", child);
  Recorder* top = AddRecorder(root->GetSceneObject(), "top");
  Recorder* bottom = AddRecorder(grandchild->GetSceneObject(), "bottom");

  EXPECT_EQ(grandchild->GetSceneObject()->GetComponentInParent<Recorder>(), bottom);
  // child has no recorder of its own, so the search climbs to root.
  EXPECT_EQ(child->GetSceneObject()->GetComponentInParent<Recorder>(), top);
  EXPECT_EQ(root->GetSceneObject()->GetComponentInChildren<Recorder>(), top);
  EXPECT_EQ(child->GetSceneObject()->GetComponentInChildren<Recorder>(), bottom);
  EXPECT_EQ(root->GetSceneObject()->GetComponentsInChildren<Recorder>(),
            (std::vector<Recorder*>{top, bottom}));

  // Turning child off also hides grandchild, whose own flag is still on: searches go by the state
  // in the hierarchy unless true is passed.
  child->GetSceneObject()->SetActive(false);
  EXPECT_EQ(root->GetSceneObject()->GetComponentsInChildren<Recorder>(),
            (std::vector<Recorder*>{top}));
  EXPECT_EQ(root->GetSceneObject()->GetComponentsInChildren<Recorder>(true),
            (std::vector<Recorder*>{top, bottom}));
  EXPECT_EQ(grandchild->GetSceneObject()->GetComponentInParent<Recorder>(), top)
      << "inactive objects are passed over";
  EXPECT_EQ(grandchild->GetSceneObject()->GetComponentInParent<Recorder>(true), bottom);
}

// A behaviour seen through an interface that is no component.
class Marked {
 public:
  virtual ~Marked() = default;
  virtual int Mark() const = 0;
};
// Marked is unrelated to the component classes, so a search for it has to cast across from the
// component to its other base. The two bases sit at different addresses within the object, which
// is why the expected pointers below are cast to Marked.
class MarkedBehaviour : public engine::Behaviour, public Marked {
 public:
  int Mark() const override { return 7; }
};

TEST_F(HierarchyTest, AComponentSearchesFromItsOwnObject) {
  Transform* root = Make("root");
  Transform* child = Make("child", root);
  Transform* grandchild = Make("grandchild", child);
  Recorder* top = AddRecorder(root->GetSceneObject(), "top");
  Recorder* middle = AddRecorder(child->GetSceneObject(), "middle");
  auto* marked = grandchild->GetSceneObject()->AddComponent<MarkedBehaviour>();

  EXPECT_EQ(middle->GetComponent<Transform>(), child);
  EXPECT_EQ(middle->GetComponent<MarkedBehaviour>(), nullptr);
  EXPECT_EQ(middle->GetComponentInParent<Recorder>(), middle) << "its own object first";
  EXPECT_EQ(marked->GetComponentInParent<Recorder>(), middle);
  EXPECT_EQ(top->GetComponentInChildren<MarkedBehaviour>(), marked);
  const Marked* seen = top->GetComponentInChildren<Marked>();
  ASSERT_EQ(seen, static_cast<const Marked*>(marked));
  EXPECT_EQ(seen->Mark(), 7);
  EXPECT_EQ(grandchild->GetSceneObject()->GetComponents<Marked>(),
            (std::vector<Marked*>{static_cast<Marked*>(marked)}));

  child->GetSceneObject()->SetActive(false);
  EXPECT_EQ(top->GetComponentInChildren<Marked>(), nullptr);
  EXPECT_EQ(top->GetComponentInChildren<Marked>(true), static_cast<Marked*>(marked));
  EXPECT_EQ(marked->GetComponentInParent<Recorder>(), top) << "inactive objects are passed over";
  EXPECT_EQ(marked->GetComponentInParent<Recorder>(true), middle);

  // Created without a scene object, so each search has nowhere to start and must return null.
  Recorder detached;
  EXPECT_EQ(detached.GetComponent<Transform>(), nullptr);
  EXPECT_EQ(detached.GetComponentInParent<Recorder>(), nullptr);
  EXPECT_EQ(detached.GetComponentInChildren<Recorder>(), nullptr);
}

class FindTest : public SceneTest {
 protected:
  FindTest() {
    auto* singleton = SceneObject::Create("_Singleton_");
    // Marked to outlive scene loads; Find is expected to reach such objects too.
    SceneObject::DontDestroyOnLoad(*singleton);
    canvas_ = Make("Canvas");
    panel_ = Make("Panel", canvas_);
    button_ = Make("Button", panel_);
    hidden_ = Make("Hidden", panel_);
    hidden_->GetSceneObject()->SetActive(false);
    // Label is created under an object already off, so it is inactive in the hierarchy with its
    // own flag still on.
    Make("Label", hidden_);
  }
  Transform* canvas_;
  Transform* panel_;
  Transform* button_;
  Transform* hidden_;
};

TEST_F(FindTest, FindsActiveObjectsByPath) {
  struct Case {
    std::string path;
    std::string expected;  // hierarchy path, empty for none
  };
  // A leading slash ties the first name to a root; without one the path may start at any depth, so
  // "Panel/Button" is found and "/Panel" is not. Each further name must be a direct child of the
  // one before, which rules out "Canvas/Button", and an empty name between two slashes matches
  // nothing.
  std::vector<Case> cases = {
      {"/_Singleton_", "_Singleton_"},
      {"Canvas/Panel/Button", "Canvas/Panel/Button"},
      {"/Canvas/Panel/Button", "Canvas/Panel/Button"},
      {"Panel/Button", "Canvas/Panel/Button"},
      {"Button", "Canvas/Panel/Button"},
      {"/Panel", ""},
      {"Canvas/Button", ""},
      {"Hidden", ""},
      {"Hidden/Label", ""},
      {"Canvas//Panel", ""},
      {"", ""},
      {"/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SceneObject* found = SceneObject::Find(c.path);
    EXPECT_EQ(found ? found->GetTransform()->HierarchyPath() : "", c.expected);
  }
}

TEST_F(FindTest, TransformFindTakesRelativePathsAndSeesInactiveChildren) {
  EXPECT_EQ(canvas_->Find("Panel/Button"), button_);
  EXPECT_EQ(panel_->Find("Hidden/Label"), hidden_->GetChild(0));
  // Button lies two levels down, and a relative path starts with the direct children.
  EXPECT_EQ(canvas_->Find("Button"), nullptr);
  EXPECT_EQ(canvas_->Find("Panel/Missing"), nullptr);
  // An empty path does not mean the transform itself.
  EXPECT_EQ(canvas_->Find(""), nullptr);
}

}  // namespace
}  // namespace scenetest

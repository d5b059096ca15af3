/*
 * Stores scene object templates as JSON text in bundles and checks what becomes of them on the way
 * to live objects. BundleWriter packs the text, Open makes a bundle of it, LoadAsset parses and
 * checks the template, and Instantiate builds the objects in the active scene. Structural mistakes
 * and broken references fail the load, while a field value of the wrong type is logged and the
 * object is still built. The tests read Probe::awakeCount to see when components wake, and the
 * captured console to see which errors were logged. The last test takes the other way in, where
 * SceneManager finds a bundle's scene by name.
 */
#include "AssetTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace assettest {
namespace {

using engine::AssetBundle;
using engine::ObjectTemplate;
using engine::Ref;
using engine::SceneObject;

const std::string kTemplate(AssetTypes::kSceneObject);

// The tests reach the nodes by path, so the names "bottom", "bar" and "camera" matter. Only the
// root gives a layer and "bar" leaves it out, which lets the test see whether layers pass down.
// "bar" is a rect node and "camera" is not, so their transforms take different properties.
constexpr const char* kDialog = R"({
  "layer": 5,
  "rect": true,
  "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Probe", "hp": 40, "label": "dialog",
                  "icon": {"$asset": "icon", "type": "Sprite"}}],
  "children": [
    {"name": "bottom", "rect": true, "children": [
      {"name": "bar", "rect": true, "tag": "Bar",
       "transform": {"anchoredPosition": [0, 40]}, "components": ["Plain"]}]},
    {"name": "camera", "active": false, "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 3, "depth": 2}]}
  ]
})";

class ObjectTemplateTest : public AssetTest {
 protected:
  // The texture and the sprite are both named "icon", so the type written in each reference is
  // what tells them apart. Neither reference names a bundle, so both are looked up in this one.
  BundleWriter Ui() const {
    BundleWriter writer("ui.zpk");
    writer.AddAsset(std::string(AssetTypes::kTexture2D), "icon", GradientPng(4, 4));
    writer.AddAsset(std::string(AssetTypes::kSprite), "icon", R"({"texture": {"$asset": "icon",
                    "type": "Texture2D"}})");
    writer.AddAsset(kTemplate, "dialog", kDialog);
    return writer;
  }
};

TEST_F(ObjectTemplateTest, InstantiatesTheHierarchyWithComponentsByClassNameAndTheirFields) {
  Ref<AssetBundle> bundle = Open(Ui());
  Ref<ObjectTemplate> dialog = bundle->LoadAsset<ObjectTemplate>("dialog", kTemplate);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Probe::awakeCount, 0);  // loading builds nothing

  // Without a parent the copy becomes an object of the active scene, and its name is the
  // template's with "(Clone)" added.
  SceneObject* copy = dialog->Instantiate();
  EXPECT_EQ(copy->Name(), "dialog(Clone)");
  EXPECT_EQ(copy->Layer(), 5);
  EXPECT_EQ(copy->GetScene(), &engine::SceneManager::ActiveScene());
  ASSERT_NE(copy->GetRectTransform(), nullptr);
  EXPECT_EQ(copy->GetRectTransform()->AnchorMax(), (engine::Vector2{1, 1}));
  auto* probe = copy->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->hpAtAwake, 40);  // fields are set before the first message
  EXPECT_EQ(probe->label, "dialog");
  // The reference in the JSON leads to the same loaded sprite that a direct load returns, not to a
  // second copy of it.
  EXPECT_TRUE(probe->icon == bundle->LoadAsset("icon", AssetTypes::kSprite));

  engine::Transform* bar = copy->GetTransform()->Find("bottom/bar");
  // Find gives a pointer that is used right below, so the test has to stop here if the path is
  // missing.
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetSceneObject()->Tag(), "Bar");
  // A child does not take its parent's layer: the root has 5, "bar" names none and gets 0.
  EXPECT_EQ(bar->GetSceneObject()->Layer(), 0);
  // The cast is unchecked and holds only because "bar" is declared with "rect": true, which gives
  // it a RectTransform.
  EXPECT_EQ(static_cast<engine::RectTransform*>(bar)->AnchoredPosition(), (engine::Vector2{0, 40}));
  EXPECT_NE(bar->GetSceneObject()->GetComponent<Plain>(), nullptr);

  engine::Transform* camera = copy->GetTransform()->Find("camera");
  ASSERT_NE(camera, nullptr);
  // Find reached this child although it is inactive; only its own active flag is off.
  EXPECT_FALSE(camera->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(camera->LocalPosition(), (engine::Vector3{0, 0, -10}));
  auto* cameraComponent = camera->GetSceneObject()->GetComponent<engine::Camera>();
  ASSERT_NE(cameraComponent, nullptr);
  EXPECT_EQ(cameraComponent->OrthographicSize(), 3);
  EXPECT_EQ(cameraComponent->Depth(), 2);

  // Each instantiation is a new copy.
  SceneObject* second = dialog->Instantiate(copy->GetTransform());
  EXPECT_NE(second, copy);
  EXPECT_EQ(second->GetTransform()->Parent(), copy->GetTransform());
  // The template has one Probe, on its root, so two copies make two awakenings. The second counts
  // at once because its new parent is active.
  EXPECT_EQ(Probe::awakeCount, 2);
  EXPECT_TRUE(console.Lines().empty());
}

// An inactive root holds back the first message of its components. They exist after Instantiate
// but wake only when SetActive turns the object on, so awakeCount goes from 0 to 1 there.
TEST_F(ObjectTemplateTest, ATemplateInstantiatedInactiveWaitsForItsActivation) {
  BundleWriter writer("ui.zpk");
  writer.AddAsset(kTemplate, "hidden", R"({"active": false, "components": ["Probe"]})");
  Ref<ObjectTemplate> hidden = Open(writer)->LoadAsset<ObjectTemplate>("hidden", kTemplate);
  SceneObject* copy = hidden->Instantiate();
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(Probe::awakeCount, 0);
  copy->SetActive(true);
  EXPECT_EQ(Probe::awakeCount, 1);
}

// A node that copies a template starts from everything the template has and then applies its own
// entries. Single values such as the name are replaced, while components and children are added to
// those copied.
TEST_F(ObjectTemplateTest, ANodeCopiesATemplateOfAnotherBundleAndSetsItsOwnValuesOver) {
  BundleWriter base("uibase.zpk");
  base.AddAsset(kTemplate, "button", R"({"layer": 5, "components": [{"type": "Probe", "hp": 1}],
                                        "children": [{"name": "label"}]})");
  BundleWriter ui("ui.zpk");
  ui.AddDependency("uibase.zpk");
  ui.AddAsset(kTemplate, "panel", R"({"children": [
      {"template": {"$asset": "button", "bundle": "uibase.zpk"}, "name": "ok",
       "components": [{"type": "Probe", "hp": 2}], "children": [{"name": "extra"}]}]})");
  Ref<AssetBundle> uiBundle = Open(ui);
  // The dependency is opened after the bundle that needs it. That is enough, because the reference
  // is resolved when "panel" is loaded, not when its bundle is opened.
  Open(base);
  Ref<ObjectTemplate> panel = uiBundle->LoadAsset<ObjectTemplate>("panel", kTemplate);
  ASSERT_TRUE(panel);
  SceneObject* copy = panel->Instantiate();
  engine::Transform* ok = copy->GetTransform()->Find("ok");
  ASSERT_NE(ok, nullptr);
  // The node gives no layer of its own, so the button's 5 stays.
  EXPECT_EQ(ok->GetSceneObject()->Layer(), 5);
  auto probes = ok->GetSceneObject()->GetComponents<Probe>();
  // Components of the same type are not merged: the button's Probe with hp 1 comes first, then the
  // node's with hp 2.
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->hpAtAwake, 1);
  EXPECT_EQ(probes[1]->hpAtAwake, 2);
  EXPECT_NE(ok->Find("label"), nullptr);
  EXPECT_NE(ok->Find("extra"), nullptr);
}

TEST_F(ObjectTemplateTest, BadTemplatesFailTheirLoadWithTheLoggedReason) {
  // The error holds only the reason; the loop below puts the common prefix with the asset's name,
  // type and bundle in front.
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  // Paths in the reasons point into the JSON, so "/components/0" is the first entry of the
  // component list. A misspelt key is refused instead of ignored, and a mistake in a child fails
  // the whole template.
  const std::vector<Case> cases = {
      {"unknown", R"({"components": ["Missing"]})", "Unknown component type 'Missing'."},
      {"nofields", R"({"components": [{"type": "Plain", "speed": 2}]})",
       "at /components/0: the component type 'Plain' takes no fields"},
      {"badlayer", R"({"layer": 40})", "at /layer: must lie from 0 to 31"},
      {"typo", R"({"chidren": []})", "at /chidren: is not a scene object property"},
      {"nested", R"({"children": [{"components": ["Missing"]}]})",
       "Unknown component type 'Missing'."},
      {"absent", R"({"children": [{"template": {"$asset": "nothere"}}]})",
       "the object template it copies is not loaded"},
  };
  BundleWriter writer("bad.zpk");
  for (const Case& c : cases) writer.AddAsset(kTemplate, c.name, c.json);
  Ref<AssetBundle> bundle = Open(writer);
  for (const Case& c : cases) {
    // Clearing before each load lets the comparison below demand exactly one error per case, also
    // where the cause lies in a child or a reference.
    console.Clear();
    EXPECT_FALSE(bundle->LoadAsset(c.name, kTemplate)) << c.name;
    EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
              std::vector<std::string>{std::string("Cannot load the asset '") + c.name +
                                       "' (SceneObject) of 'bad.zpk': " + c.error});
  }
  // None of the failed loads left an object in the scene.
  EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0);
}

// Two templates in different bundles copy each other, and a third copies itself. The load must end
// with an error instead of recursing without end, and the inner failure is folded into the one
// message of the outermost load.
TEST_F(ObjectTemplateTest, AReferenceCycleFailsTheOutermostLoadAndNamesTheCycle) {
  BundleWriter a("a.zpk");
  a.AddAsset(kTemplate, "first", R"({"children": [{"template": {"$asset": "second",
                                     "bundle": "b.zpk"}}]})");
  a.AddAsset(kTemplate, "self", R"({"children": [{"template": {"$asset": "self"}}]})");
  BundleWriter b("b.zpk");
  b.AddAsset(kTemplate, "second", R"({"children": [{"template": {"$asset": "first",
                                      "bundle": "a.zpk"}}]})");
  // Both bundles have to be open first, or the load would fail on a missing reference before it
  // ever met the cycle.
  Ref<AssetBundle> bundleA = Open(a);
  Ref<AssetBundle> bundleB = Open(b);

  EXPECT_FALSE(bundleA->LoadAsset("first", kTemplate));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{
                "Cannot load the asset 'first' (SceneObject) of 'a.zpk': 'second' (SceneObject) "
                "of 'b.zpk': reference cycle: 'first' (SceneObject) of 'a.zpk' -> 'second' "
                "(SceneObject) of 'b.zpk' -> 'first' (SceneObject) of 'a.zpk'"});
  console.Clear();
  EXPECT_FALSE(bundleA->LoadAsset("self", kTemplate));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{
                "Cannot load the asset 'self' (SceneObject) of 'a.zpk': reference cycle: "
                "'self' (SceneObject) of 'a.zpk' -> 'self' (SceneObject) of 'a.zpk'"});
  // Nothing half-loaded stays behind.
  console.Clear();
  // Entering the cycle from its other end must fail again with one error; a template left over
  // from the failed loads would let this one succeed.
  EXPECT_FALSE(bundleB->LoadAsset("second", kTemplate));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error).size(), 1u);
}

// A wrong value type costs only the fields, not the object: the load succeeds, the Probe is still
// added, and the error gives the path of the value.
TEST_F(ObjectTemplateTest, AFieldOfTheWrongTypeIsLoggedAndTheObjectStillBuilt) {
  BundleWriter writer("ui.zpk");
  writer.AddAsset(kTemplate, "odd", R"({"components": [{"type": "Probe", "hp": "many"}]})");
  Ref<ObjectTemplate> odd = Open(writer)->LoadAsset<ObjectTemplate>("odd", kTemplate);
  ASSERT_TRUE(odd);
  SceneObject* copy = odd->Instantiate();
  ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"Cannot set the fields of 'Probe' on 'odd': at "
                                     "/components/0/hp: must be a whole number"});
}

TEST_F(ObjectTemplateTest, ABundleSceneLoadsByNameWhileTheBundleIsOpen) {
  BundleWriter writer("level1.zpk");
  writer.AddAsset(std::string(AssetTypes::kScene), "level1", R"({"roots": [
      {"name": "map", "components": [{"type": "Probe", "hp": 9}]}, {"name": "hud"}]})");
  Ref<AssetBundle> bundle = Open(writer);
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"level1"});
  // This object shows that LoadScene replaces the scene's contents: had it survived, the root
  // count below would be 3 instead of 2.
  SceneObject::Create("left over");
  engine::SceneManager::LoadScene("level1");
  engine::Scene& scene = engine::SceneManager::ActiveScene();
  EXPECT_EQ(scene.Name(), "level1");
  ASSERT_EQ(scene.RootCount(), 2);
  // Roots keep the order of the JSON list.
  EXPECT_EQ(scene.GetRootObjects()[0]->Name(), "map");
  EXPECT_EQ(scene.GetRootObjects()[0]->GetComponent<Probe>()->hpAtAwake, 9);
  EXPECT_EQ(scene.GetRootObjects()[1]->Name(), "hud");

  bundle->Unload(true);
  // With the bundle unloaded the name leads to no stored scene any more, and loading it gives a
  // scene without objects.
  engine::SceneManager::LoadScene("level1");
  EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0);
}

}  // namespace
}  // namespace assettest

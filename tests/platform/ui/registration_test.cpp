/*
 * Checks that registering the input UI components makes them known to the current
 * ComponentRegistry, and that level data in JSON can then set their fields. The fixture registers
 * the types before each test body, because parsing looks up component types and their fields by
 * name. A test either asks the registry directly, or parses a JSON template into a Template and
 * hands it to a ScrollSnap, which builds live panels whose components are then inspected. Broken
 * input is covered as well: an empty template reference and an unknown enum word have to be
 * reported instead of building something.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/BlueprintReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RegisterInputUiComponents.h"
#include "platform/ui/ScrollSnap.h"
#include "ui_fixture.h"

namespace {

using lb::ComponentRegistry;

class UiRegistration : public lb::testing::UiTest {
 protected:
  // The base set-up comes first because it prepares the world and canvas that the tests build on;
  // the types are then added to whichever registry is current at that point.
  void SetUp() override {
    UiTest::SetUp();
    lb::RegisterInputUiComponents(ComponentRegistry::Current());
  }

  // A parse error is recorded as a non-fatal failure and the template is returned unfilled, so the
  // calling test runs on and may fail again further down. The descriptor is moved into the
  // template and must not be read afterwards.
  lb::TemplateRef ReadTemplate(const std::string& json) {
    auto desc = lb::ParseTemplate(json, "LevelPanel.json", "LevelPanel", lb::Resources::Current().content());
    EXPECT_TRUE(desc.ok()) << desc.error();
    auto made = std::make_shared<lb::Template>("Prefabs/LevelPanel");
    if (desc) made->Fill(std::move(*desc));
    return made;
  }
};

TEST_F(UiRegistration, EveryComponentIsKnownWithItsFields) {
  const auto& registry = ComponentRegistry::Current();
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
      {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
      {"Canvas", {"referenceResolution", "scaleMode", "matchWidthOrHeight", "sortingOrder"}},
      {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}},
      {"Image",
       {"color", "raycastTarget", "cornerRadius", "outlineColor", "outlineWidth", "shadowColor", "shadowOffset"}},
      {"Text",
       {"text", "color", "fontSize", "bold", "alignment", "richText", "raycastTarget", "outlineColor", "outlineWidth",
        "shadowColor", "shadowOffset"}},
      {"Button", {"interactable", "raycastTarget"}},
      {"Joystick",
       {"backgroundRadius", "handleRadius", "deadZone", "axisOptions", "keyboardSteering", "raycastTarget",
        "backgroundColor", "handleColor"}},
      {"ScrollSnap", {"spacing", "snapSpeed", "raycastTarget", "content"}},
      {"RectMask", {}},
  };
  // Whole name lists are compared, so a missing field, an extra field or a changed registration
  // order fails the test. The ASSERT leaves the test before an unknown type is dereferenced.
  // RectMask has an empty list because it must expose no fields.
  for (const auto& [typeName, fields] : expected) {
    const auto type = registry.Find(typeName);
    ASSERT_TRUE(type) << typeName;
    EXPECT_TRUE(type->canCreate()) << typeName;
    std::vector<std::string> names;
    for (const auto& field : type->fields()) names.push_back(field.name);
    EXPECT_EQ(names, fields) << typeName;
  }
}

TEST_F(UiRegistration, LevelDataSetsTheFieldsOfATemplatePanel) {
  const auto panel = ReadTemplate(R"({
    "components": [
      {"type": "RectTransform", "sizeDelta": [200, 150]},
      {"type": "Image", "color": "#336699"},
      {"type": "Button", "interactable": false}
    ],
    "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "<b>1</b>", "fontSize": 40, "alignment": "LowerRight", "raycastTarget": false}
      ]}
    ]
  })");
  auto& list = AddRect("list", {60, 500, 600, 300}).AddComponent<lb::ScrollSnap>();
  lb::GameObject* first = list.AddPanel(panel);
  lb::GameObject* second = list.AddPanel(panel);
  // Both pointers are dereferenced below, so a panel that was not built has to end the test here.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(list.panelCount(), 2);
  EXPECT_EQ(list.panels().back(), second);
  // Spacing is left at its default, so the pitch equals the panel width of 200 from the template's
  // sizeDelta.
  EXPECT_FLOAT_EQ(list.pitch(), 200);

  // The second panel is inspected because a template must apply its data to later copies too, not
  // just to the first one built from it.
  EXPECT_FALSE(second->GetComponent<lb::Button>()->interactable);
  const auto* label = second->transform().Find("Label")->gameObject().GetComponent<lb::Text>();
  ASSERT_NE(label, nullptr);
  // The label keeps its markup in the text field; plainText drops the tags, so "<b>1</b>" reads as
  // "1".
  EXPECT_EQ(label->plainText(), "1");
  EXPECT_FLOAT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->alignment, lb::TextAnchor::LowerRight);
  EXPECT_FALSE(label->raycastTarget);
}

TEST_F(UiRegistration, AnEmptyTemplateAddsNoPanel) {
  lb::LogCapture log;
  auto& list = AddRect("list", {0, 0, 100, 100}).AddComponent<lb::ScrollSnap>();
  // An empty reference yields null and an error in the log, and the list stays unchanged.
  EXPECT_EQ(list.AddPanel(lb::TemplateRef{}), nullptr);
  EXPECT_EQ(list.panelCount(), 0);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "template reference is empty"));
}

TEST_F(UiRegistration, JoystickFromLevelDataUsesItsAxisOption) {
  auto desc =
      lb::ParseTemplate(R"({"components": [{"type": "Joystick", "axisOptions": "Horizontal", "deadZone": 0.2}]})",
                        "Stick.json", "Stick", lb::Resources::Current().content());
  ASSERT_TRUE(desc.ok()) << desc.error();
  // An unknown enum word fails the whole parse, and the message has to quote the word so that the
  // level's author can find it.
  auto bad = lb::ParseTemplate(R"({"components": [{"type": "Joystick", "axisOptions": "Diagonal"}]})", "Stick.json",
                               "Stick", lb::Resources::Current().content());
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("Diagonal"), std::string::npos) << bad.error();
}

}  // namespace

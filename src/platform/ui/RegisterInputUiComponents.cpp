/*
 * Fills the given registry with the interface components, the names under which level data refers
 * to them and their fields, and the C++ member each field name stands for. Enums are registered as
 * lists of value names, components as chains of Field calls. A pair of numbers after a member is
 * the range given for that field. Only the registry is changed; no component is created.
 */
#include "platform/ui/RegisterInputUiComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"

namespace lb {

// The quoted names are the contract with level data and are independent of the C++ names: a member
// can be renamed with its pointer here, but a changed string no longer matches data that uses the
// old one.
void RegisterInputUiComponents(ComponentRegistry& registry) {
  // Each enum is registered ahead of the component that has a field of its type: TextAnchor before
  // Text, AxisOptions before Joystick, CanvasScaleMode before Canvas.
  registry.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                   {"UpperCenter", TextAnchor::UpperCenter},
                                                   {"UpperRight", TextAnchor::UpperRight},
                                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                                   {"MiddleRight", TextAnchor::MiddleRight},
                                                   {"LowerLeft", TextAnchor::LowerLeft},
                                                   {"LowerCenter", TextAnchor::LowerCenter},
                                                   {"LowerRight", TextAnchor::LowerRight}});
  registry.RegisterEnum<AxisOptions>(
      "AxisOptions",
      {{"Both", AxisOptions::Both}, {"Horizontal", AxisOptions::Horizontal}, {"Vertical", AxisOptions::Vertical}});

  registry.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  registry.RegisterEnum<Canvas::ScaleMode>(
      "CanvasScaleMode",
      {{"MatchWidthOrHeight", Canvas::ScaleMode::MatchWidthOrHeight}, {"Expand", Canvas::ScaleMode::Expand}});
  registry.Register<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution, {1, 10000})
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder, {-32768, 32767});
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // Corner radius, outline width and shadow offset are in canvas units. UiSystem multiplies them
  // by the canvas scale, so a radius of 8 at scale 1.5 is drawn as 12 pixels.
  registry.Register<Image>("Image")
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("cornerRadius", &Image::cornerRadius, {0, 10000})
      .Field("outlineColor", &Image::outlineColor)
      .Field("outlineWidth", &Image::outlineWidth, {0, 100})
      .Field("shadowColor", &Image::shadowColor)
      .Field("shadowOffset", &Image::shadowOffset);
  // The color, fontSize and bold fields form the base style, which rich-text tags then change run
  // by run: with fontSize 20, a size tag of 50% gives 10.
  registry.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize, {1, 500})
      .Field("bold", &Text::bold)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth, {0, 100})
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset);
  registry.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("raycastTarget", &Button::raycastTarget);
  registry.Register<Joystick>("Joystick")
      .Field("backgroundRadius", &Joystick::backgroundRadius, {0, 10000})
      .Field("handleRadius", &Joystick::handleRadius, {0, 10000})
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("keyboardSteering", &Joystick::keyboardSteering)
      .Field("raycastTarget", &Joystick::raycastTarget)
      .Field("backgroundColor", &Joystick::backgroundColor)
      .Field("handleColor", &Joystick::handleColor);
  // The content field may stay unset; ScrollSnap then makes its own child object when it first
  // needs one.
  registry.Register<ScrollSnap>("ScrollSnap")
      .Field("spacing", &ScrollSnap::spacing, {0, 10000})
      .Field("snapSpeed", &ScrollSnap::snapSpeed)
      .Field("raycastTarget", &ScrollSnap::raycastTarget)
      .Field("content", &ScrollSnap::content);
  // No fields here: data can only state that the component is present.
  registry.Register<RectMask>("RectMask");
}

}  // namespace lb

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiElement.h"

namespace lb {

// Something drawn in the object's rectangle: it catches the pointer unless told not to.
class Graphic : public UiElement {
 public:
  Rgba color = Rgba::white;
  bool raycastTarget = true;
  // Dressing beyond the fill, in canvas units so it scales with the canvas; clear colours leave
  // a part out.
  Rgba outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;  // canvas units, >= 0
  Rgba shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, -4};  // canvas units, y up

  bool IsRaycastTarget() const override { return raycastTarget; }

 protected:
  Graphic() = default;
};

// A filled rectangle: backgrounds, panels and buttons; rounded corners make pills and discs.
class Image final : public Graphic {
 public:
  std::string_view typeName() const override { return "Image"; }

  float cornerRadius = 0;  // canvas units, >= 0; at least half the shorter side gives a pill
};

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A label; with richText its markup is split into styled runs (see ParseRichText).
class Text final : public Graphic {
 public:
  std::string_view typeName() const override { return "Text"; }

  std::string text;
  float fontSize = 14;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;

  // The runs to draw, in the current colour, size and boldness; parsed again only after a change.
  const std::vector<TextRun>& runs() const;
  // The text as shown, without markup.
  const std::string& plainText() const;

 private:
  void Refresh() const;

  // Parsed form and what it was parsed from.
  mutable std::string parsedText_;
  mutable std::vector<TextRun> runs_;
  mutable std::string plain_;
  mutable TextStyle parsedStyle_{};
  mutable bool parsedRich_ = true;
  mutable bool parsed_ = false;
};

}  // namespace lb

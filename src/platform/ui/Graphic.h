#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiElement.h"

namespace lb {

// Something drawn in the object's rectangle: it catches the pointer unless told not to.
class Graphic : public UiElement {
 public:
  Rgba color = Rgba::white;
  bool raycastTarget = true;

  bool IsRaycastTarget() const override { return raycastTarget; }

 protected:
  Graphic() = default;
};

// A filled rectangle: backgrounds and panels.
class Image final : public Graphic {
 public:
  std::string_view typeName() const override { return "Image"; }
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

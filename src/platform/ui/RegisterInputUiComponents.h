#pragma once

namespace lb {

class ComponentRegistry;

// The interface components and their serialised fields, as level data names them: RectTransform,
// Canvas, CanvasGroup, Image, Text, Button, Joystick, ScrollSnap, RectMask; and the enums
// TextAnchor and AxisOptions.
void RegisterInputUiComponents(ComponentRegistry& registry);

}  // namespace lb

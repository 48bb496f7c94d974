#pragma once

namespace torvane::platform::ui {

// Registers the UI's components with the engine's component registry under their class
// names ("RectTransform", "Image", "Text", "Button", "Toggle", "Slider", "InputField",
// "CanvasGroup", "RectMask", "ScrollRect", "HorizontalLayoutGroup", "VerticalLayoutGroup",
// "LayoutElement", "ContentSizeFitter", "GridLayoutGroup", "RatioFitter", "ToggleGroup",
// "RecycledListView", "SpriteMask", "UiAnimation"), each with the reader of its template
// fields. Idempotent; UiTemplate calls it.
//
// Field shapes: 2-vectors as [x, y]; colours as [r, g, b, a] in 0..1 or "#RRGGBB[AA]";
// other objects of the template by their path from its root ("Panel/Title"). A field of the
// wrong shape is an error naming it.
void RegisterUiComponents();

// The hook through which the layers above put their components into templates: the
// registrar runs once, at once, after the UI's own (UiFields.h has the field readers).
using UiComponentRegistrar = void (*)();
void AddUiComponentRegistrar(UiComponentRegistrar registrar);

}  // namespace torvane::platform::ui

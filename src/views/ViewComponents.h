#pragma once

namespace torvane::views {

// Puts the framework's behaviours into view templates under their class names: the tweens
// ("TweenAlpha", "TweenPosition", "TweenRotation", "TweenScale", each with its "tweenInfo"),
// "SnapScroll" (the scroll view's fields and its own), "SafeAreaFitter", "ToggleItem",
// "MultipleToggleItem", the mesh effects ("CustomGradientEffect", "GradientEffectAlpha",
// "ImageFillExtension", "SetUv2Effect", "VertexColorEffect", "SetUpHighlightAnimation"),
// "BackgroundFader", "FadeTransition" (its "overlay" canvas group), the mesh
// renderers ("UIMeshRenderer", "UISkinnedMeshRenderer") and "LocalizedLabel". A safe-area side is a
// bool (enabled, inward) or {"enabled", "reverse"}. Idempotent; the view loader calls it, so every view template
// may use them.
void RegisterViewComponents();

}  // namespace torvane::views

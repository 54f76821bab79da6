#pragma once

namespace Engine::UI {

// Something that has layout sizes: text and images from their content,
// layout groups from their children, LayoutElement from its fields. A
// negative value means "no opinion". The layout pass calls the
// CalculateLayoutInput steps bottom-up before reading the sizes.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return 0; }
    virtual float PreferredWidth() const { return 0; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return 0; }
    virtual float PreferredHeight() const { return 0; }
    virtual float FlexibleHeight() const { return -1; }
    // The element with the highest priority on an object wins per value.
    virtual int LayoutPriority() const { return 0; }
};

// Something that sets rectangle sizes in the layout pass (top-down):
// horizontal sizes first, then vertical.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own rectangle (fitters); runs before the object's other controllers.
class ILayoutSelfController : public ILayoutController {};

// A controller of its children's rectangles (layout groups).
class ILayoutGroup : public ILayoutController {};

// An object whose rectangle layout groups leave alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace Engine::UI

/*
 * Holds layout sizes set by hand and hands them to the layout pass through the ILayoutElement
 * getters. The setters store the value and mark the scene changed, since a new size can move the
 * parent and siblings too.
 */
#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {

// Overrides the layout sizes of its object (values below 0 are unset) or
// takes the object out of its parent's layout group.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    // The component just holds values, so it opts out of frame calls.
    LayoutElement() { SetReceivesFrameCalls(false); }

    bool IgnoreLayout() const override { return _ignoreLayout; }
    // Leaves the object out when a parent group next collects its children; the layout pass still
    // visits the object's own subtree.
    void SetIgnoreLayout(bool value) {
        _ignoreLayout = value;
        Engine::SceneGraph::MarkChanged();
    }
    float MinWidth() const override { return _minWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredWidth() const override { return _preferredWidth; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return _priority; }
    void SetMinWidth(float v) {
        _minWidth = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetMinHeight(float v) {
        _minHeight = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetPreferredWidth(float v) {
        _preferredWidth = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetPreferredHeight(float v) {
        _preferredHeight = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetFlexibleWidth(float v) {
        _flexibleWidth = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetFlexibleHeight(float v) {
        _flexibleHeight = v;
        Engine::SceneGraph::MarkChanged();
    }
    void SetLayoutPriority(int v) {
        _priority = v;
        Engine::SceneGraph::MarkChanged();
    }

private:
    bool _ignoreLayout = false;
    // The fields start at -1, \"no opinion\", unlike the interface defaults of 0 for min and
    // preferred, so setting one size leaves the others to other elements.
    float _minWidth = -1, _minHeight = -1;
    float _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
    // One above the interface default of 0, so a size set here wins over that of an Image on the
    // same object.
    int _priority = 1;
};

}  // namespace Engine::UI

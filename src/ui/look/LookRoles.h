// Roles by which the look-and-feel recognises components of higher layers
// that it draws in their own way. A component takes on a role by deriving
// from it; the look-and-feel never includes the component itself.
#pragma once

namespace LookRole
{
    // The application's main window (its title bar buttons differ).
    struct MainWindow { virtual ~MainWindow() = default; };

    // The control bar: combo boxes inside it take its colours.
    struct ControlBar { virtual ~ControlBar() = default; };

    // The control bar's speed slider.
    struct TempoSlider { virtual ~TempoSlider() = default; };

    // A combo box drawn without its arrow button.
    struct ComboBoxNoButton { virtual ~ComboBoxNoButton() = default; };

    // A control-bar command button whose icon dims while it is toggled on.
    struct ToolbarButton
    {
        virtual ~ToolbarButton() = default;
        virtual float getIconDimming() const = 0;
    };
}

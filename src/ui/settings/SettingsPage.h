// A page of the settings window whose values take effect only when the window
// is closed with Ok.
#pragma once

class AppSettings;

class SettingsPage
{
public:
    virtual ~SettingsPage() = default;
    // Writes the page's current values into the settings store.
    virtual void applySettings (AppSettings& settings) = 0;
};

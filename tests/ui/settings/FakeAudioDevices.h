// An audio device type whose devices the test describes: channel names,
// buffer sizes, a control panel, and whether opening fails. Devices run no
// audio thread.
#pragma once

#include <JuceHeader.h>
#include <map>

namespace fakeaudio
{
    // A default spec is a working stereo device: two outputs, three buffer sizes, 44.1 kHz and no
    // control panel. A test changes the field it needs, for example failsToOpen for a device that
    // refuses open().
    struct DeviceSpec
    {
        juce::StringArray outputNames { "Output 1", "Output 2" };
        juce::Array<int> bufferSizes { 128, 256, 512 };
        double sampleRate = 44100.0;
        bool hasControlPanel = false;
        bool controlPanelChangesSettings = false;
        bool failsToOpen = false;
    };

    // The devices every fake type lists, by name (in name order).
    inline std::map<juce::String, DeviceSpec>& devices()
    {
        // One table for the whole process, so entries stay from test to test until they are
        // cleared.
        static std::map<juce::String, DeviceSpec> table;
        return table;
    }

    class Device : public juce::AudioIODevice
    {
    public:
        Device (const juce::String& deviceName, const juce::String& type) : juce::AudioIODevice (deviceName, type) {}
        // Looks the spec up by name on every call, so a change to the table reaches devices that
        // already exist. operator[] adds a default spec when the name is not in the table, and
        // from then on the types list that name as well.
        const DeviceSpec& spec() const { return devices()[getName()]; }

        juce::StringArray getOutputChannelNames() override { return spec().outputNames; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { spec().sampleRate }; }
        juce::Array<int> getAvailableBufferSizes() override { return spec().bufferSizes; }
        // An empty bufferSizes list still yields 256; otherwise the first entry counts, 128 in a
        // default spec.
        int getDefaultBufferSize() override { return spec().bufferSizes.isEmpty() ? 256 : spec().bufferSizes[0]; }
        juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int bufferSize) override
        {
            // In JUCE a non-empty string from open() means failure. The return comes before any
            // state changes, so isOpen() stays as it was.
            if (spec().failsToOpen)
                return "The device is gone";
            opened = true;
            activeOutputs = outputs;
            // Clears 256 bits from the first channel the device lacks: with two outputs, a request
            // for channels 0 to 3 leaves 0 and 1 active.
            activeOutputs.setRange (spec().outputNames.size(), 256, false);
            // A size of 0 or less picks the default. A positive size is taken as it is, without a
            // look at bufferSizes. The requested sample rate is ignored too;
            // getCurrentSampleRate() reports the spec's.
            currentBufferSize = bufferSize > 0 ? bufferSize : getDefaultBufferSize();
            return {};
        }
        void close() override { opened = false; }
        bool isOpen() override { return opened; }
        void start (juce::AudioIODeviceCallback*) override { playing = true; }
        void stop() override { playing = false; }
        bool isPlaying() override { return playing; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return currentBufferSize; }
        double getCurrentSampleRate() override { return spec().sampleRate; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
        juce::BigInteger getActiveInputChannels() const override { return {}; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }
        bool hasControlPanel() const override { return devices()[getName()].hasControlPanel; }
        // No panel opens. The flag alone is returned, which JUCE's own device selector takes as a
        // sign to restart the device.
        bool showControlPanel() override { return spec().controlPanelChangesSettings; }

    private:
        bool opened = false, playing = false;
        int currentBufferSize = 256;
        juce::BigInteger activeOutputs;
    };

    class Type : public juce::AudioIODeviceType
    {
    public:
        explicit Type (const juce::String& name = "Fake", bool separate = true)
            : juce::AudioIODeviceType (name), separateInputsAndOutputs (separate) {}
        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool wantInputNames) const override
        {
            juce::StringArray names;
            // A combined device is its own input too.
            if (! wantInputNames || ! separateInputsAndOutputs)
                for (auto& [name, spec] : devices())
                    names.add (name);
            return names;
        }
        int getDefaultDeviceIndex (bool) const override { return 0; }
        int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
        {
            // With separate inputs and outputs, asInput searches an empty list and so gives -1
            // even for a device of this type.
            return device != nullptr && device->getTypeName() == getTypeName()
                       ? getDeviceNames (asInput).indexOf (device->getName())
                       : -1;
        }
        bool hasSeparateInputsAndOutputs() const override { return separateInputsAndOutputs; }
        juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
        {
            // count() is used because devices()[outputName] would add the unknown name to the
            // table. The caller owns the new device; the input name plays no part.
            if (devices().count (outputName) == 0)
                return nullptr;
            return new Device (outputName, getTypeName());
        }

    private:
        bool separateInputsAndOutputs;
    };
}

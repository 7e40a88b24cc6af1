// Proves the test harness works: sandboxed folders, the message loop, a
// window under Xvfb, the JACK dummy device and ONNX Runtime.
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <onnxruntime_cxx_api.h>

#include <array>
#include <atomic>

TEST (Harness, SandboxReplacesHomeAndXdgFolders)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (home, testenv::homeDir());
    // Shows that the home folder is the sandbox in the temporary directory and not the real one of
    // the user running the tests.
    EXPECT_TRUE (home.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
    EXPECT_TRUE (testenv::configHome().isDirectory());
    EXPECT_TRUE (testenv::cacheHome().isDirectory());
    EXPECT_TRUE (testenv::dataHome().isDirectory());
}

TEST_F (MessageLoopTest, AsyncCallbacksAndTimersRun)
{
    bool called = false;
    // The lambda is only queued here; it runs once runUntil dispatches messages. It writes to a
    // local, so it has to run before the test returns.
    juce::MessageManager::callAsync ([&] { called = true; });
    EXPECT_TRUE (runUntil ([&] { return called; }, 2000));

    int ticks = 0;
    // A local struct cannot capture ticks, so it gets a pointer. The ticker is declared after
    // ticks and is therefore destroyed, and its timer stopped, first.
    struct Ticker : juce::Timer { int* n; void timerCallback() override { ++*n; } } ticker;
    ticker.n = &ticks;
    ticker.startTimer (10);
    // Three ticks take about 30 ms, so the limit of 2000 ms leaves plenty of room on a slow
    // machine.
    EXPECT_TRUE (runUntil ([&] { return ticks >= 3; }, 2000));
}

TEST (Harness, ComponentOnDesktopRendersPixels)
{
    if (! testenv::displayAvailable())
        GTEST_SKIP() << "no display";

    struct Painted : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::red);
            // Covers pixels 10 to 29 on both axes, so the test point (15, 15) is red and (50, 40)
            // keeps the black background.
            g.fillRect (10, 10, 20, 20);
        }
    } comp;
    comp.setSize (64, 48);
    comp.addToDesktop (0);
    comp.setVisible (true);
    // A peer exists only if a native window was really made, which is what needs the display.
    ASSERT_NE (comp.getPeer(), nullptr);

    // Paints the component into an image instead of reading the screen, so other windows cannot
    // affect the pixels.
    const auto image = comp.createComponentSnapshot (comp.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (50, 40), juce::Colours::black);
    comp.removeFromDesktop();
}

TEST (Harness, JackDummyDeviceCallsTheAudioCallback)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "no JACK server started by the test script";

    juce::AudioDeviceManager manager;
    // The type is chosen before initialise, so that the default device is looked for under JACK.
    manager.setCurrentAudioDeviceType ("JACK", true);
    // No inputs, two outputs, no saved settings, and fall back to the default device. An empty
    // text means success.
    const auto error = manager.initialise (0, 2, nullptr, true);
    ASSERT_TRUE (error.isEmpty()) << error;
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);

    struct Counter : juce::AudioIODeviceCallback
    {
        // Atomic because the audio callback raises it while the message thread polls it.
        std::atomic<int> calls { 0 };
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* out, int numOut,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            // The callback has to fill its outputs, which may hold old data, so it writes silence.
            for (int c = 0; c < numOut; ++c)
                juce::FloatVectorOperations::clear (out[c], numSamples);
            calls.fetch_add (1);
        }
        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } counter;

    manager.addAudioCallback (&counter);
    // Ten calls rather than one show that the device keeps running.
    EXPECT_TRUE (testenv::runMessageLoopUntil ([&] { return counter.calls.load() >= 10; }, 10000));
    // The counter is destroyed before the manager, being declared later, so it must be taken off
    // the manager here or the device could call a dead object.
    manager.removeAudioCallback (&counter);
    manager.closeAudioDevice();
}

TEST (Harness, OnnxRuntimeRunsAGeneratedModel)
{
    // The model is generated by a helper tool during the test, into a folder of its own.
    const auto model = testenv::makeTempFolder ("onnx").getChildFile ("tiny.onnx");
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { testenv::toolsDir().getChildFile ("make_tiny_onnx").getFullPathName(),
                                                 model.getFullPathName() }));
    // Waits at most ten seconds. The exit code means something only once the tool has ended, so it
    // is read afterwards.
    tool.waitForProcessToFinish (10000);
    ASSERT_EQ (tool.getExitCode(), 0u);
    ASSERT_TRUE (model.existsAsFile());

    Ort::Env env (ORT_LOGGING_LEVEL_WARNING, "harness");
    Ort::SessionOptions options;
    options.SetIntraOpNumThreads (1);
    Ort::Session session (env, model.getFullPathName().toRawUTF8(), options);

    // The tensors wrap these arrays without copying them, so both must stay alive and unchanged
    // until Run has returned.
    std::array<float, 3> a { 1.0f, 2.0f, 3.0f }, b { 10.0f, 20.0f, 30.0f };
    const std::array<int64_t, 1> shape { 3 };
    auto memory = Ort::MemoryInfo::CreateCpu (OrtArenaAllocator, OrtMemTypeDefault);
    std::array<Ort::Value, 2> inputs { Ort::Value::CreateTensor<float> (memory, a.data(), a.size(), shape.data(), shape.size()),
                                       Ort::Value::CreateTensor<float> (memory, b.data(), b.size(), shape.data(), shape.size()) };
    // Names are matched against the model's own inputs and output, so they must equal those the
    // tool writes.
    const char* inputNames[] = { "A", "B" };
    const char* outputNames[] = { "Y" };
    auto outputs = session.Run (Ort::RunOptions { nullptr }, inputNames, inputs.data(), 2, outputNames, 1);
    ASSERT_EQ (outputs.size(), 1u);
    const float* y = outputs[0].GetTensorData<float>();
    // The expected values are the sums per element: 1 + 10, 2 + 20 and 3 + 30.
    EXPECT_FLOAT_EQ (y[0], 11.0f);
    EXPECT_FLOAT_EQ (y[1], 22.0f);
    EXPECT_FLOAT_EQ (y[2], 33.0f);
}

// Bad input through the running application: each broken file gets a clear
// message, the application keeps working, and no file of the user's changes.
#include "JourneyFixture.h"

#include "document/MarkerLabelSet.h"
#include "document/core/Identifiers.h"
#include "library/PlaylistsDataModel.h"

using journey::hashTree;

namespace
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::MemoryBlock garbage (size_t size)
    {
        juce::MemoryBlock block (size);
        juce::Random random (77);
        auto* bytes = static_cast<unsigned char*> (block.getData());
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) random.nextInt (128);   // no 0xFF: no MPEG frame sync by chance
        return block;
    }

    void writeBytes (const juce::File& file, const void* data, size_t size)
    {
        // The folder must exist before the data is written. A size of 0 would leave no file at
        // all, because replaceWithData then deletes the target.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);
    }

    // The first half of a file, as an interrupted copy leaves it.
    void writeTruncated (const juce::File& from, const juce::File& to, double fraction)
    {
        // The fraction decides how much is kept, rounded down to whole bytes: 0.001 of a
        // 240,500-byte file keeps its first 240 bytes.
        juce::MemoryBlock bytes;
        from.loadFileAsData (bytes);
        writeBytes (to, bytes.getData(), (size_t) ((double) bytes.getSize() * fraction));
    }
}

class BadInput : public Journey
{
protected:
    // A message names the trouble, and a good song still opens afterwards.
    void expectMessageAndAppAlive (const juce::String& what)
    {
        // Some messages come once the load job has given up.
        EXPECT_TRUE (runUntil ([this] { return ! prompt.asked.empty(); }, 10000)) << what << ": no message";
        // Each prompt needs a title or a text; one with neither would tell the user nothing.
        for (auto& a : prompt.asked)
            EXPECT_FALSE (a.title.isEmpty() && a.message.isEmpty()) << what;
        // The complaints about the bad file are dropped here, and four "no" answers are queued in
        // case opening the good song raises questions.
        prompt.asked.clear();
        prompt.yesNoCancelAnswers.assign (4, UserPrompt::Answer::no);
        const auto good = writeTestWav (folder.getChildFile ("after/good.wav"), 1.0);
        // A failed ASSERT leaves only this helper, so the test's loop still goes on to the next
        // case. The good song lies in "after", outside the hashed user folder.
        ASSERT_TRUE (app->openAudioFile (good, false)) << what;
        ASSERT_TRUE (waitForSwitch()) << what;
        EXPECT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 0.9; })) << what;
        // The next file opens once the automatic analysis of this one is over.
        auto song = current();
        // A controller that does not exist yet counts as not finished, hence the null test before
        // running is read.
        EXPECT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
        prompt.asked.clear();
    }
};

TEST_F (BadInput, EachBrokenFileIsRefusedWithAMessageAndNothingOfTheUsersChanges)
{
    // The broken files go into this folder, which is hashed around each opening. The sources they
    // are cut from stay outside it.
    const auto user = folder.getChildFile ("user");
    const auto mp3 = testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3");
    const auto wav = writeTestWav (folder.getChildFile ("source.wav"), 2.0);
    const auto playlists = folder.getChildFile ("user/Playlists");

    // One bad input: make writes it and returns the path, which is then handed to open. They are
    // separate so that the folder can be hashed between the two steps.
    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        std::function<void (const juce::File&)> open;
    };
    // The result of waitForSwitch is ignored, since a refused file need not lead to another song.
    auto openFile = [this] (const juce::File& f) { app->openFiles (f); waitForSwitch(); };

    const std::vector<Case> cases {
        { "truncated WAV", [&] { const auto f = user.getChildFile ("cut.wav"); writeTruncated (wav, f, 0.02); return f; }, openFile },
        { "garbage WAV", [&] { const auto f = user.getChildFile ("noise.wav"); auto g = garbage (50000); writeBytes (f, g.getData(), g.getSize()); return f; }, openFile },
        { "WAV header only", [&] { const auto f = user.getChildFile ("header.wav"); writeTruncated (wav, f, 0.0001); return f; }, openFile },
        { "truncated MP3", [&] { const auto f = user.getChildFile ("cut.mp3"); writeTruncated (mp3, f, 0.001); return f; }, openFile },
        { "garbage MP3", [&] { const auto f = user.getChildFile ("noise.mp3"); auto g = garbage (40000); writeBytes (f, g.getData(), g.getSize()); return f; }, openFile },
        { "corrupt song package", [&] {
              // The package is a folder, so the garbage goes into the song file inside it and the
              // folder itself is what gets opened.
              const auto pkg = user.getChildFile ("Broken.tfsong");
              pkg.createDirectory();
              auto g = garbage (3000);
              writeBytes (pkg.getChildFile ("Broken.song"), g.getData(), g.getSize());
              return pkg; }, openFile },
        { "song file cut in the middle", [&] {
              // The text stops inside the Bar tag, so it begins like a real song but is not
              // well-formed XML.
              const auto f = user.getChildFile ("Half.song");
              f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SongData AudioFilename=\"x.wav\"><Bars><Bar time=\"0.5\"");
              return f; }, openFile },
        { "corrupt playlist", [&] {
              const auto f = playlists.getChildFile ("Broken.tfpl");
              auto g = garbage (2000);
              writeBytes (f, g.getData(), g.getSize());
              return f; }, openFile },
        { "LRC that is text but no lyric", [&] {
              // The open song has lyrics of its own, which stay.
              const auto good = folder.getChildFile ("good.lrc");
              // These two lines are loaded while the case is being made, so they are already in
              // the model when the loop copies the lyrics for its later comparison.
              good.replaceWithText ("[00:00.20]first\n[00:00.60]second\n");
              app->openFiles (good);
              EXPECT_GE (app->lyricModel.getNumLines(), 2);
              const auto f = user.getChildFile ("words.lrc");
              f.replaceWithText ("[this is not a time tag\n]]]][[[\n");
              return f; }, openFile },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prompt.asked.clear();
        const auto file = c.make();
        // The hash comes after make, so the broken file itself counts as existing content: opening
        // it must neither alter nor remove it.
        const auto before = hashTree (user);
        // createCopy is deep, so later edits to the live tree don't reach this copy.
        const auto lyricsBefore = app->lyricModel.tree.createCopy();
        c.open (file);
        const auto after = hashTree (user);
        // This pass finds files that were added or altered; a deleted file has no entry in after,
        // so the second pass looks from the other side.
        for (auto& [path, hash] : after)
            if (before.count (path) == 0 || before.at (path) != hash)
                ADD_FAILURE() << "changed or new: " << path;
        for (auto& [path, hash] : before)
            if (after.count (path) == 0)
                ADD_FAILURE() << "gone: " << path;
        // Only the LRC case has to keep the lyrics; for other names the second half of the
        // condition is true and the comparison has no effect.
        EXPECT_TRUE (app->lyricModel.tree.isEquivalentTo (lyricsBefore) || ! juce::String (c.name).contains ("LRC"));
        expectMessageAndAppAlive (c.name);
    }
}

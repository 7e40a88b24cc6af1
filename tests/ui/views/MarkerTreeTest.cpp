/*
 * Checks how marker colours, marker order and marker-driven object lists behave on plain
 * juce::ValueTree data, with no component involved. The helpers build detached marker trees and
 * convert colours through juce::VariantConverter. ItemList turns the suitable children of a parent
 * tree into objects and logs its callbacks, so a test can compare both the resulting objects and
 * the sequence of events. Changes pass a null undo manager and reach listeners synchronously, so
 * results are checked straight after each edit.
 */
#include "core/Identifiers.h"
#include "waveform/MarkerTree.h"
#include "core/ValueTreeObjectList.h"
#include "core/ValueTreePropertyChangeListener.h"

#include <gtest/gtest.h>

namespace
{
    juce::ValueTree marker (double start, const char* text = "")
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        return m;
    }

    juce::Colour read (const juce::var& v) { return juce::VariantConverter<juce::Colour>::fromVar (v); }
    juce::String write (juce::Colour c) { return juce::VariantConverter<juce::Colour>::toVar (c).toString(); }

    struct Item
    {
        explicit Item (const juce::ValueTree& t) : state (t) {}
        juce::ValueTree state;
    };

    // Records what the list did, in order.
    struct ItemList : arbo::ValueTreeObjectList<Item>
    {
        // The build runs here because virtual calls reach ItemList's overrides only once the base
        // constructor has finished. The destructor frees the objects for the same reason:
        // deleteObject and log must still exist.
        explicit ItemList (const juce::ValueTree& p) : ValueTreeObjectList (p) { rebuildObjects(); }
        ~ItemList() override { freeObjects(); }

        bool isSuitableType (const juce::ValueTree& t) const override { return t.hasType (IDs::Marker); }
        Item* createNewObject (const juce::ValueTree& t) override
        {
            // Returning null leaves a suitable child without an object, so the list can hold fewer
            // objects than the tree has markers.
            if (t.getProperty (IDs::markerText) == "skip")
                return nullptr;
            return new Item (t);
        }
        void deleteObject (Item* o) override
        {
            // The text is read before the delete, since the state belongs to the object.
            log.add ("delete " + o->state.getProperty (IDs::markerText).toString());
            delete o;
        }
        void newObjectAdded (Item* o) override { log.add ("added " + o->state.getProperty (IDs::markerText).toString()); }
        void objectRemoved (Item* o) override { log.add ("removed " + o->state.getProperty (IDs::markerText).toString()); }
        void objectOrderChanged() override { log.add ("order"); }

        juce::String texts() const
        {
            juce::StringArray t;
            for (auto* o : objects)
                t.add (o->state.getProperty (IDs::markerText).toString());
            return t.joinIntoString (",");
        }

        juce::StringArray log;
    };
}

TEST (MarkerColourText, ReadAndWriteTable)
{
    struct Case { const char* text; juce::uint32 argb; };
    // Characters that are not hex digits are skipped and the last eight digits win: "0x12ff00ff00"
    // drops the leading 0 and 12 and leaves ff00ff00.
    const Case cases[] = {
        { "FF00FF00", 0xff00ff00 }, { "#ff00ff00", 0xff00ff00 }, { "ff3a7bd5", 0xff3a7bd5 },
        { "0", 0x00000000 }, { "", 0x00000000 }, { "0x12ff00ff00", 0xff00ff00 }, { "zz80-00 00 ff", 0x800000ff },
    };
    for (const auto& c : cases)
        EXPECT_EQ (read (juce::String (c.text)).getARGB(), c.argb) << c.text;

    EXPECT_EQ (write (juce::Colour (0xff00ff00)), "ff00ff00");
    // Leading zeros are not written, so a colour with zero alpha gives a shorter text.
    EXPECT_EQ (write (juce::Colour (0x00000000)), "0");
    EXPECT_EQ (write (juce::Colour (0x0000ff00)), "ff00");

    // A cached colour bound to a marker reads its text and writes the same form.
    juce::ValueTree m (IDs::Marker);
    m.setProperty (IDs::markerColor, "#FF00FF00", nullptr);
    juce::CachedValue<juce::Colour> colour (m, IDs::markerColor, nullptr, juce::Colours::white);
    EXPECT_EQ (colour.get().getARGB(), 0xff00ff00u);
    colour = juce::Colour (0xff3a7bd5);
    EXPECT_EQ (m.getProperty (IDs::markerColor).toString(), "ff3a7bd5");
}

TEST (MarkerOrder, SortsByStartTimeWithoutUndo)
{
    juce::ValueTree parent (IDs::Markers);
    // 1.0 and 1.0 + 1e-9 differ as doubles but become equal when cast to float below, so the
    // comparison does not depend on which comes first.
    for (double t : { 5.0, 1.0, 3.0, 1.0 + 1e-9 })
        parent.appendChild (marker (t), nullptr);
    // A marker with no start time is expected to sort as 0, ahead of the others.
    juce::ValueTree noStart (IDs::Marker);
    parent.appendChild (noStart, nullptr);

    sortMarkersByStartTime (parent);
    std::vector<float> starts;
    for (const auto& c : parent)
        starts.push_back ((float) (double) c.getProperty (IDs::startTime, 0.0));
    EXPECT_EQ (starts, (std::vector<float> { 0.0f, 1.0f, 1.0f, 3.0f, 5.0f }));
}

TEST (MarkerObjectList, FollowsAddsRemovesAndReorders)
{
    juce::ValueTree parent (IDs::Markers);
    parent.appendChild (marker (0, "a"), nullptr);
    // This child has no object, so child indexes and object indexes differ from here on.
    parent.appendChild (juce::ValueTree ("Other"), nullptr);
    parent.appendChild (marker (2, "c"), nullptr);
    parent.appendChild (marker (3, "skip"), nullptr);

    auto list = std::make_unique<ItemList> (parent);
    EXPECT_EQ (list->texts(), "a,c");

    parent.addChild (marker (1, "b"), 1, nullptr);   // inserted in the middle
    parent.appendChild (marker (4, "d"), nullptr);   // appended
    parent.appendChild (juce::ValueTree ("Other"), nullptr);
    EXPECT_EQ (list->texts(), "a,b,c,d");

    parent.removeChild (parent.getChildWithProperty (IDs::markerText, "skip"), nullptr);   // no object: ignored
    parent.removeChild (parent.getChildWithProperty (IDs::markerText, "b"), nullptr);
    EXPECT_EQ (list->texts(), "a,c,d");

    // The children a, Other, c, d, Other become Other, c, d, Other, a.
    parent.moveChild (0, parent.getNumChildren() - 1, nullptr);
    EXPECT_EQ (list->texts(), "c,d,a");

    juce::ValueTree elsewhere (IDs::Markers);
    elsewhere.appendChild (marker (9, "x"), nullptr);   // another parent: not followed
    EXPECT_EQ (list->texts(), "c,d,a");

    // Building the list logged nothing for a and c, and the skipped marker left no entry when
    // removed.
    EXPECT_EQ (list->log.joinIntoString ("|"), "added b|added d|removed b|delete b|order");
    list.reset();
    // Destroying the list leaves the tree intact: a, c, d and two Other children.
    EXPECT_EQ (parent.getNumChildren(), 5);
}

TEST (MarkerObjectList, EmptyListenerIgnoresEverything)
{
    struct OnlyProperties : arbo::ValueTreePropertyChangeListener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } l;
    juce::ValueTree parent (IDs::Markers);
    parent.addListener (&l);
    parent.appendChild (marker (1, "a"), nullptr);
    parent.getChild (0).setProperty (IDs::startTime, 2.0, nullptr);
    parent.removeChild (0, nullptr);
    // Only the start time change counts; the marker's own properties were set before it joined the
    // parent.
    EXPECT_EQ (l.changes, 1);
    parent.removeListener (&l);
}

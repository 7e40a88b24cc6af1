/*
 * Checks that DataModelStore returns the very object registered under a name, by comparing
 * addresses rather than values. Lookups that must fail go through thrownText, which turns the
 * store's two exception types into their text. The remaining cases are a null store and a name
 * that is added twice.
 */
#include "core/DataModelStore.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
    struct ModelA { int value = 1; };
    struct ModelB { int value = 2; };

    std::string thrownText (const std::function<void()>& f)
    {
        try { f(); }
        catch (const DataModelStore::NotFound& e) { return e.what(); }
        catch (const DataModelStore::WrongType& e) { return e.what(); }
        // Reached only when f threw nothing, so a non-empty result proves a throw. Exceptions of
        // other types pass through and fail the test.
        return {};
    }
}

TEST (DataModelStore, LookupsByExactNameAndClass)
{
    DataModelStore store;
    ModelA a;
    ModelB b;

    EXPECT_EQ (thrownText ([&] { store.Get<ModelA> ("Transport"); }),
               "DataModelStore::Get: data model name was not found.");

    store.Add ("Transport", a);
    store.Add ("Bars", b);
    EXPECT_EQ (&store.Get<ModelA> ("Transport"), &a);
    EXPECT_EQ (&store.Get<ModelB> ("Bars"), &b);

    // These differ from the registered names by case, by never having been added, by being empty
    // and by a trailing space.
    for (const char* unknown : { "transport", "CountIn", "", "Transport " })
        EXPECT_EQ (thrownText ([&] { store.Get<ModelA> (unknown); }),
                   "DataModelStore::Get: data model name was not found.")
            << unknown;

    // Asking for another class than the one registered never hands out a
    // mistyped reference.
    EXPECT_FALSE (thrownText ([&] { store.Get<ModelB> ("Transport"); }).empty());

    // A component handed no registry fails the same way as a missing name.
    EXPECT_EQ (&DataModelStore::Required (&store), &store);
    EXPECT_EQ (thrownText ([] { DataModelStore::Required (nullptr); }),
               "DataModelStore::Get: data model name was not found.");
}

TEST (DataModelStore, AddingANameAgainReplacesItsModel)
{
    DataModelStore store;
    ModelA first, second;
    store.Add ("Dsp", first);
    store.Add ("Dsp", second);
    EXPECT_EQ (&store.Get<ModelA> ("Dsp"), &second);
}

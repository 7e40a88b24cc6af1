// The application's registry of data models by name. Filled once at start-up,
// then only read (also from worker threads, without a lock).
#pragma once

#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

class DataModelStore
{
public:
    template <typename T>
    void Add (const std::string& name, T& model)
    {
        m_models.insert_or_assign (name, Entry { static_cast<void*> (&model), std::type_index (typeid (T)) });
    }

    // What Get throws: a name nobody added, or a model of another class
    // than the one asked for (instead of handing out a mistyped reference).
    struct NotFound : std::out_of_range
    {
        NotFound() : std::out_of_range ("DataModelStore::Get: data model name was not found.") {}
    };
    struct WrongType : std::logic_error
    {
        WrongType() : std::logic_error ("DataModelStore::Get: data model has another type.") {}
    };

    template <typename T>
    T& Get (const std::string& name) const
    {
        const auto it = m_models.find (name);
        if (it == m_models.end())
            throw NotFound();
        if (it->second.type != std::type_index (typeid (T)))
            throw WrongType();
        return *static_cast<T*> (it->second.model);
    }

    bool Contains (const std::string& name) const { return m_models.count (name) != 0; }

    // The registry a component was handed, which it cannot work without.
    static DataModelStore& Required (DataModelStore* store)
    {
        if (store == nullptr)
            throw NotFound();
        return *store;
    }

private:
    struct Entry
    {
        void* model;
        std::type_index type;
    };
    std::unordered_map<std::string, Entry> m_models;
};

// The application's registry of data models by name. Filled once at start-up,
// then only read (also from worker threads, without a lock).
#pragma once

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

    // Throws "DataModelStore::Get: data model name was not found." for an
    // unknown name; asking for the wrong class throws too instead of handing
    // out a mistyped reference.
    template <typename T>
    T& Get (const std::string& name) const
    {
        const auto it = m_models.find (name);
        if (it == m_models.end())
            throw "DataModelStore::Get: data model name was not found.";
        if (it->second.type != std::type_index (typeid (T)))
            throw "DataModelStore::Get: data model has another type.";
        return *static_cast<T*> (it->second.model);
    }

    bool Contains (const std::string& name) const { return m_models.count (name) != 0; }

private:
    struct Entry
    {
        void* model;
        std::type_index type;
    };
    std::unordered_map<std::string, Entry> m_models;
};

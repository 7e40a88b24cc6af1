// Keeps one owned object for every suitable child of a parent tree, in the
// parent's child order, following additions, removals and reordering.
// The owner calls rebuildObjects after construction and freeObjects in its
// destructor.
#pragma once

#include <JuceHeader.h>

namespace arbo
{
    template <typename ObjectType, typename CriticalSectionType = juce::DummyCriticalSection>
    class ValueTreeObjectList : public juce::ValueTree::Listener
    {
    public:
        explicit ValueTreeObjectList (const juce::ValueTree& parentTree)
            : parent (parentTree)
        {
            parent.addListener (this);
        }

        // Releases only the parent and the array: the owner frees the objects.
        ~ValueTreeObjectList() override = default;

        void rebuildObjects()
        {
            jassert (objects.size() == 0);
            for (const auto& child : parent)
                if (isSuitableType (child))
                    if (auto* o = createNewObject (child))
                        objects.add (o);
        }

        void freeObjects()
        {
            parent.removeListener (this);
            deleteAllObjects();
        }

        virtual bool isSuitableType (const juce::ValueTree&) const = 0;
        virtual ObjectType* createNewObject (const juce::ValueTree&) = 0;
        virtual void deleteObject (ObjectType*) = 0;
        virtual void newObjectAdded (ObjectType*) = 0;
        virtual void objectRemoved (ObjectType*) = 0;
        virtual void objectOrderChanged() = 0;

        void valueTreeChildAdded (juce::ValueTree& p, juce::ValueTree& tree) override
        {
            if (p != parent || ! isSuitableType (tree))
                return;
            // Appending is the common case: a search from the front for each
            // of thousands of appended children would be quadratic.
            const int last = parent.getNumChildren() - 1;
            const int index = parent.getChild (last) == tree ? last : parent.indexOf (tree);
            jassert (index >= 0);
            if (auto* o = createNewObject (tree))
            {
                {
                    const typename CriticalSectionType::ScopedLockType sl (arrayLock);
                    if (index == parent.getNumChildren() - 1)
                        objects.add (o);
                    else if (objects.size() == parent.getNumChildren() - 1)
                        objects.insert (index, o);   // every other child has its object
                    else
                        objects.addSorted (*this, o);
                }
                newObjectAdded (o);
            }
        }

        void valueTreeChildRemoved (juce::ValueTree& p, juce::ValueTree& tree, int indexInParent) override
        {
            if (p != parent || ! isSuitableType (tree))
                return;
            // Where every child has its object, the object is at the child's old index.
            const int oldIndex = juce::isPositiveAndBelow (indexInParent, objects.size())
                                         && objects.getUnchecked (indexInParent)->state == tree
                                     ? indexInParent
                                     : indexOf (tree);
            if (oldIndex < 0)
                return;
            ObjectType* o;
            {
                const typename CriticalSectionType::ScopedLockType sl (arrayLock);
                o = objects.removeAndReturn (oldIndex);
            }
            objectRemoved (o);
            deleteObject (o);
        }

        void valueTreeChildOrderChanged (juce::ValueTree& tree, int oldIndex, int newIndex) override
        {
            if (tree != parent)
                return;
            {
                const typename CriticalSectionType::ScopedLockType sl (arrayLock);
                // One child moved: where every child has its object, so does one
                // object; a sort would look every object's tree up again.
                if (objects.size() == parent.getNumChildren() && juce::isPositiveAndBelow (oldIndex, objects.size())
                    && juce::isPositiveAndBelow (newIndex, objects.size())
                    && objects.getUnchecked (oldIndex)->state == parent.getChild (newIndex))
                    objects.move (oldIndex, newIndex);
                else
                    sortArray();
            }
            objectOrderChanged();
        }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
        void valueTreeParentChanged (juce::ValueTree&) override {}
        void valueTreeRedirected (juce::ValueTree&) override {}

        // Orders objects by the position of their trees in the parent.
        int compareElements (ObjectType* first, ObjectType* second) const
        {
            const int i1 = parent.indexOf (first->state);
            const int i2 = parent.indexOf (second->state);
            return i1 - i2;
        }

        juce::Array<ObjectType*> objects;
        CriticalSectionType arrayLock;
        using ArrayLockType = typename CriticalSectionType::ScopedLockType;

    protected:
        juce::ValueTree parent;

    private:
        int indexOf (const juce::ValueTree& v) const noexcept
        {
            for (int i = 0; i < objects.size(); ++i)
                if (objects.getUnchecked (i)->state == v)
                    return i;
            return -1;
        }

        // Into the children's order, each object found from where the last one went.
        void sortArray()
        {
            int next = 0;
            for (int c = 0; c < parent.getNumChildren() && next < objects.size(); ++c)
            {
                const auto child = parent.getChild (c);
                for (int k = next; k < objects.size(); ++k)
                {
                    if (objects.getUnchecked (k)->state == child)
                    {
                        if (k != next)
                            objects.move (k, next);
                        ++next;
                        break;
                    }
                }
            }
        }

        void deleteAllObjects()
        {
            const typename CriticalSectionType::ScopedLockType sl (arrayLock);
            while (objects.size() > 0)
                deleteObject (objects.removeAndReturn (objects.size() - 1));
        }

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeObjectList)
    };
}

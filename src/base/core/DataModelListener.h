// Tree listeners for models and widgets that react to property changes:
// DataModelListener hears every property of the trees it listens to,
// DataModelListenerForID only one property of one tree.
#pragma once

#include <JuceHeader.h>

class DataModelListener : public juce::ValueTree::Listener
{
public:
    ~DataModelListener() override = default;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        dataModelPropertyChanged (tree, property);
    }

    virtual void dataModelPropertyChanged (juce::ValueTree&, const juce::Identifier&) {}
};

class DataModelListenerForID : public DataModelListener
{
public:
    DataModelListenerForID (juce::ValueTree& boundTree, const juce::Identifier& boundProperty)
        : tree (boundTree), property (boundProperty) {}

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& changedProperty) override
    {
        if (changed == tree && changedProperty == property)
            dataModelPropertyChanged (changed, changedProperty);
    }

protected:
    juce::ValueTree& tree;
    const juce::Identifier& property;
};

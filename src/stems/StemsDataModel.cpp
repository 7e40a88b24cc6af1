#include "stems/StemsDataModel.h"
#include "audio/MultiMixer.h"
#include "document/Identifiers.h"

StemsDataModel::StemsDataModel() : tree (IDs::Stems) {}

void StemsDataModel::setStemMixer (std::shared_ptr<MultiMixer> mixer, int state)
{
    stemMixer = std::move (mixer);
    stemState = state;
}

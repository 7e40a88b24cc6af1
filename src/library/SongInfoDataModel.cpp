#include "library/SongInfoDataModel.h"

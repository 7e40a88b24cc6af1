#pragma once
#include "model/Model.h"
#include "../model/sub/Sub.h"
// Kept on purpose:
#include "app/App.h" // layer-exception: the fixture shows the escape
struct Ui {};

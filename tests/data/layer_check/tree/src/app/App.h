#pragma once
#include "ui/Ui.h"
#include "App.h"
#include "../util/Util.h"
struct App {};

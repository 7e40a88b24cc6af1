#pragma once
#include "ui/Ui.h"
#include "App.h"
struct App {};

/*
 * Derives an empty type from Base, which needs Base's full definition.
 */
#pragma once
#include "../../base/Base.h"
struct Sub : Base {};

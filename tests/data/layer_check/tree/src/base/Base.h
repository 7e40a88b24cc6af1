/*
 * Defines an empty type and includes nothing, so include chains end here.
 */
#pragma once
struct Base {};

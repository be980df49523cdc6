// Marks the plug-in's exported entry points; everything else of the plug-in stays hidden.
#pragma once

#define KORVA_EXPORT __attribute__((visibility("default")))

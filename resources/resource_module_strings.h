// The resource module's string table as data, shared by the module and the tests that check it.
#pragma once

#include "resource_module_ids.h"
#include "resource_text.h"

inline constexpr Resource_Text resource_module_texts[] = {
    {IDS_MANUFACTURER_SUFFIX, L" - by %s"},
    {IDS_MEMORY_ALLOCATION, L"INTERNAL ERROR - Memory allocation"},
    {IDS_UNEXPECTED_NULL, L"INTERNAL ERROR - Unexpected NULL pointer"},
    {IDS_DEVICE_INIT_FAILURE, L"INTERNAL ERROR - Device initialization failure"},
    {IDS_DRIVER_INIT_FAILURE, L"INTERNAL ERROR - Driver initialization failure"},
    {IDS_FILE_WRITER_LOAD_FAILURE, L"Pixoria File Writer DLL load failure"},
    {IDS_CHECKPOINTING_FAILURE, L"Failure enabling Pixoria checkpointing"},
    {IDS_MEMORY_AVAILABLE_FAILURE, L"Pixoria memory available failure"},
    {IDS_MAIN_IMAGE_FAILURE, L"Pixoria main image creation failure"},
    {IDS_IMAGE_INVALID, L"Pixoria: Image is invalid"},
    {IDS_WRITE_CONTEXT_FAILURE, L"Pixoria make write context failure"},
    {IDS_STORE_FILE_FAILURE, L"Pixoria store file failure"},
    {IDS_IMAGE_NOT_COMPATIBLE, L"Pixoria image not compatible"},
    {IDS_COMPRESSION_FAILURE, L"Failure setting Pixoria compression"},
    {IDS_OUTPUT_STREAM_FAILURE, L"Error opening output stream."},
    {IDS_TEMPORARY_FILE_FAILURE, L"Failure opening temporary file"},
    {IDS_PALETTE_INSTALL_FAILURE, L"Marlo palette install failure"},
    {IDS_INVALID_COLOR_SYSTEM, L"Invalid color system or palette depth"},
    {IDS_VIRTUAL_MEMORY_LOW, L"Virtual Memry Low - Free Space on System Drive"},
};

static_assert(resource_texts_ascend(resource_module_texts));

// Identifiers of the resource module korva_TR4410_en_32_9Res.dll (one per resource, one kind each).
#pragma once

// String table
#define IDS_MANUFACTURER_SUFFIX 2
#define IDS_MEMORY_ALLOCATION 100
#define IDS_UNEXPECTED_NULL 101
#define IDS_DEVICE_INIT_FAILURE 102
#define IDS_DRIVER_INIT_FAILURE 103
#define IDS_FILE_WRITER_LOAD_FAILURE 104
#define IDS_CHECKPOINTING_FAILURE 105
#define IDS_MEMORY_AVAILABLE_FAILURE 106
#define IDS_MAIN_IMAGE_FAILURE 107
#define IDS_IMAGE_INVALID 108
#define IDS_WRITE_CONTEXT_FAILURE 109
#define IDS_STORE_FILE_FAILURE 110
#define IDS_IMAGE_NOT_COMPATIBLE 111
#define IDS_COMPRESSION_FAILURE 112
#define IDS_OUTPUT_STREAM_FAILURE 113
#define IDS_TEMPORARY_FILE_FAILURE 114
#define IDS_PALETTE_INSTALL_FAILURE 115
#define IDS_INVALID_COLOR_SYSTEM 116
#define IDS_VIRTUAL_MEMORY_LOW 117

// The progress windows: one template per picture, with the two texts, the logo and the picture.
#define IDD_SPOOL_STATUS_PRINTER 112
#define IDD_SPOOL_STATUS_FILE 116
#define IDD_SPOOL_STATUS_NO_OUTPUT 117
#define IDC_COPIES_TEXT 1041
#define IDC_PAGE_TEXT 1042
// Controls that no code addresses (the same definition as the driver module's)
#define IDC_STATIC (-1)

// Bitmaps
#define IDB_LOGO 138
#define IDB_PRINTER 139
#define IDB_FOLDERS 140
#define IDB_WARNING 141

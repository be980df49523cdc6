// Resources of a module: the string table (LoadStringW) and the generic items
// (FindResourceW, LoadResource, LockResource, SizeofResource).
#include "module_record.h"

#include <cwchar>

namespace {

const RESOURCE_TABLE* table_of(HMODULE module) {
    HINSTANCE__* record = win32_internal::module_record(module);
    return record ? record->resources : nullptr;
}

const RESOURCE_STRING* find_string(const RESOURCE_TABLE* table, UINT id) {
    if (!table) return nullptr;
    for (size_t i = 0; i < table->string_count; ++i)
        if (table->strings[i].id == id && table->strings[i].text) return &table->strings[i];
    return nullptr;
}

}  // namespace

extern "C" {

int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const RESOURCE_STRING* entry = find_string(table_of(module), id);
    const size_t length = entry ? std::wcslen(entry->text) : 0;
    if (size == 0) {
        // Read-only form: the buffer receives a pointer to the text itself.
        *reinterpret_cast<const wchar_t**>(buffer) = entry ? entry->text : nullptr;
        if (!entry) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return static_cast<int>(length);
    }
    if (!entry) {
        buffer[0] = L'\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const size_t copied =
        length < static_cast<size_t>(size) ? length : static_cast<size_t>(size) - 1;
    std::wmemcpy(buffer, entry->text, copied);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const RESOURCE_TABLE* table = table_of(module);
    if (!table || table->item_count == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Items are identified by numbers only, as the project's resources are.
    if (IS_INTRESOURCE(name) && IS_INTRESOURCE(type)) {
        for (size_t i = 0; i < table->item_count; ++i) {
            const RESOURCE_ITEM& item = table->items[i];
            if (item.type == type &&
                item.id == static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)))
                return reinterpret_cast<HRSRC>(const_cast<RESOURCE_ITEM*>(&item));
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(reinterpret_cast<const RESOURCE_ITEM*>(resource)->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const RESOURCE_ITEM*>(resource)->size;
}

}  // extern "C"

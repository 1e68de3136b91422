/*
 * Finds the runtime's bytes in a resource and hands out a pointer into the loaded module, not a
 * copy, so the caller must not free it.
 */
#include "package/RuntimeImage.h"

#include "framework/ResourceModule.h"
#include "package/PackageFormat.h"

bool FindRuntimeImage(const unsigned char** bytes, unsigned* size) {
    HMODULE module = GetResourceModule();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(PACKAGE_RESOURCE_ID),
                                     PACKAGE_RESOURCE_TYPE_WIDE);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : 0;
    const void* image = loaded ? ::LockResource(loaded) : 0;
    DWORD length = resource ? ::SizeofResource(module, resource) : 0;
    // A missing or empty resource ends here, with neither output written.
    if (!image || !length) return false;
    *bytes = (const unsigned char*)image;
    *size = length;
    return true;
}

#pragma once
// The builder's resource, dialog and control ids, shared by builder.rc, the dialog code
// and the tests that drive the dialog. Plain #defines, so that the resource compiler
// reads them too.

#define IDI_BUILDER 128
#define IDD_CREATE_SETUP 102
#define IDD_ABOUT 131
#define IDD_BUILD_PROGRESS 132
// The runtime image the builder carries: the package resource id of package/PackageFormat.h.
#define IDR_RUNTIME_IMAGE 130

// Main dialog "Create Setup".
#define IDC_ADD_FILES 1001
#define IDC_CREATE 1002
#define IDC_OUTPUT 1003
#define IDC_BROWSE_OUTPUT 1004
#define IDC_FILE_LIST 1005
#define IDC_DELETE_FILES 1006
#define IDC_CAPTION 1007
#define IDC_PROJECT 1008
#define IDC_DELETE_PROJECT 1009
#define IDC_VERSION_95 1010
#define IDC_VERSION_98 1011
#define IDC_VERSION_ME 1012
#define IDC_VERSION_NT35 1013
#define IDC_VERSION_NT4 1014
#define IDC_VERSION_2K 1015
#define IDC_VERSION_XP 1016
#define IDC_URL 1017
#define IDC_ABOUT 1018
#define IDC_SAVE_PROJECT 1019
#define IDC_LICENSE 1020
#define IDC_BROWSE_LICENSE 1021
#define IDC_INFO 1022
#define IDC_BROWSE_INFO 1023
#define IDC_VERSION_2K3 1026
#define IDC_VERSION_VISTA 1027
#define IDC_VERSION_7 1028
#define IDC_VERSION_8 1029
#define IDC_VERSION_81 1030
#define IDC_VERSION_10 1031
#define IDC_VERSION_11 1032
#define IDC_ADD_FOLDER 1033
// The project's compression: "LZMA", then "Deflate".
#define IDC_COMPRESSION 1034

// About box.
#define IDC_ABOUT_VERSION 1007

// The window of a build in progress.
#define IDC_BUILD_OUTPUT 1040
#define IDC_BUILD_COUNTS 1041
#define IDC_BUILD_BAR 1042

#pragma once
// The installer runtime's resource, dialog and control ids, shared by runtime.rc, the
// wizard and its pages, and the tests that read the templates or drive the wizard. Plain
// #defines, so that the resource compiler reads them too.

#define IDI_RUNTIME 128
#define IDB_SIDE_PICTURE 134

// The wizard: its buttons and the placeholder the pages take the place of.
#define IDD_WIZARD 131
#define IDC_WIZARD_BACK 12323
#define IDC_WIZARD_NEXT 12324
#define IDC_WIZARD_FINISH 12325
#define IDC_PAGE_PLACE 1010

// The pages, in the order Next walks them; the pages name each other by these ids when
// they route around a page without text.
#define WELCOME_PAGE_ID 140
#define LICENSE_PAGE_ID 141
#define INFO_PAGE_ID 142
#define DESTINATION_PAGE_ID 143
#define TASKS_PAGE_ID 144
#define READY_PAGE_ID 145
// Shown after Finish while the installation runs; Next and Back never reach it.
#define INSTALLING_PAGE_ID 146

// Controls of the pages. Every page has its title; the others belong to one page each.
#define IDC_PAGE_TITLE 1018
#define IDC_WELCOME_INTRO 1022
#define IDC_WEB_LINK 1005
#define IDC_LICENSE_TEXT 1017
#define IDC_ACCEPT 1011
#define IDC_DECLINE 1012
#define IDC_INFO_TEXT 1017
#define IDC_DESTINATION_QUESTION 1022
#define IDC_DESTINATION_FOLDER_TEXT 1023
#define IDC_DESTINATION_EDIT 1017
#define IDC_DESTINATION_BROWSE 1021
#define IDC_TASK_DESKTOP 1022
#define IDC_TASK_START_MENU 1023
#define IDC_TASK_STARTUP 1024
#define IDC_READY_INTRO 1022
#define IDC_INSTALLING_INTRO 1022
#define IDC_INSTALLING_FILE 1025
#define IDC_INSTALLING_PROGRESS 1026

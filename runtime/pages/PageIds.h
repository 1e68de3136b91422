#pragma once

// Dialog template ids of the installer's pages; the pages name each other by them when
// they route around a page without text.
enum PageId {
    WELCOME_PAGE_ID = 140,
    LICENSE_PAGE_ID = 141,
    INFO_PAGE_ID = 142,
    DESTINATION_PAGE_ID = 143,
    TASKS_PAGE_ID = 144,
    READY_PAGE_ID = 145,
};

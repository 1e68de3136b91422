/*
 * Keeps strings in one array that grows by doubling. Add asks Grow for room only when the array is
 * full, and slots past m_count hold constructed, unused strings.
 */
#pragma once
#include "String.h"

// A growable, ordered list of strings.
class StringList {
public:
    StringList() : m_items(0), m_count(0), m_capacity(0) {}
    ~StringList() { delete[] m_items; }

    int Count() const { return m_count; }
    const String& operator[](int index) const { return m_items[index]; }
    String& operator[](int index) { return m_items[index]; }

    bool Add(const String& item) {
        if (m_count == m_capacity && !Grow()) return false;
        m_items[m_count++] = item;
        return true;
    }
    // Keeps the array and its capacity for later Adds; only the texts are emptied.
    void Clear() {
        for (int i = 0; i < m_count; ++i) m_items[i].Empty();
        m_count = 0;
    }

private:
    StringList(const StringList&);
    StringList& operator=(const StringList&);

    bool Grow() {
        // Capacities run 8, 16, 32.
        int capacity = m_capacity ? m_capacity * 2 : 8;
        String* items = new String[capacity];
        if (!items) return false;
        for (int i = 0; i < m_count; ++i) items[i] = m_items[i];
        delete[] m_items;
        m_items = items;
        m_capacity = capacity;
        return true;
    }

    String* m_items;
    int m_count;
    int m_capacity;
};

#include "kelvbook/document/list_sort.h"

#include <algorithm>
#include <numeric>

namespace kelvbook {

namespace {

enum class key_kind { none, number, text };

key_kind kind_of(int column) {
    switch (column) {
        case column_row:
        case column_added:
        case column_modified: return key_kind::none;
        case column_rating:
        case column_year:
        case column_listed: return key_kind::number;
        default: return key_kind::text;
    }
}

std::string_view first_or_zzz(const text_list& list) {
    return list.empty() ? std::string_view("ZZZ") : std::string_view(list.front());
}

std::string text_key(const object& s, int column) {
    switch (column) {
        case column_genre: return sort_key_upper(first_or_zzz(s.genres()));
        case column_type: return sort_key_upper(s.stored_type());
        case column_dub: return sort_key_upper(first_or_zzz(s.dubs()));
        case column_sub: return sort_key_upper(first_or_zzz(s.subs()));
        case column_group: return sort_key_upper(s.stored_group());
        case column_quality: return sort_key_upper(s.stored_quality());
        case column_viewed: return s.get_viewed() ? "0" : "Z";
        case column_location: return sort_key_upper(s.stored_location());
        default: return sort_key_upper(s.stored_title());
    }
}

int number_key(const object& s, int column) {
    switch (column) {
        case column_rating: return s.get_rating();
        case column_year: return s.get_year();
        default: return s.get_listed();
    }
}

// Puts the records in the order of `order` (a permutation of their positions) in place,
// following its cycles, so that no second copy of the list is needed.
template <typename T>
void apply_order(std::vector<T>& records, std::vector<std::size_t>& order) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (order[i] == i) continue;
        T held = std::move(records[i]);
        std::size_t j = i;
        while (order[j] != i) {
            const std::size_t from = order[j];
            records[j] = std::move(records[from]);
            order[j] = j;
            j = from;
        }
        records[j] = std::move(held);
        order[j] = j;
    }
}

// Compares unsigned bytes; a prefix sorts first.
bool text_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

template <typename Key, typename Less>
void sort_by_keys(std::vector<std::size_t>& order, const std::vector<Key>& keys, bool ascending,
                  Less less) {
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return less(keys[b], keys[a]); });
}

}  // namespace

std::string sort_key_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

void sort_list(series_list& list, int column, int direction) {
    key_kind kind = kind_of(column);
    if (kind == key_kind::none || list.size() < 2) return;
    bool ascending = direction == 0;
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (kind == key_kind::number) {
        std::vector<int> keys;
        keys.reserve(list.size());
        for (const object& s : list) keys.push_back(number_key(s, column));
        sort_by_keys(order, keys, ascending, [](int a, int b) { return a < b; });
    } else {
        std::vector<std::string> keys;
        keys.reserve(list.size());
        for (const object& s : list) keys.push_back(text_key(s, column));
        sort_by_keys(order, keys, ascending, text_less);
    }
    if (std::is_sorted(order.begin(), order.end())) return;
    apply_order(list, order);
}

void sort_items_by_name(std::vector<item>& items) {
    if (items.size() < 2) return;
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const item& i : items) keys.push_back(sort_key_upper(i.name));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    sort_by_keys(order, keys, true, text_less);
    if (std::is_sorted(order.begin(), order.end())) return;
    apply_order(items, order);
}

}  // namespace kelvbook

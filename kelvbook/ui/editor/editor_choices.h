#pragma once
// The series editor's choice controls as record values: the rating drop-down and the
// check lists of dubs, subs and genres, whose stored entries are positions in the lists of
// the language file in use.
#include <optional>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// Item of the rating list ("-----", "0/5" ... "5/5") for a stored rating: 0 to 5 select
// items 1 to 6, every other value item 0.
int rating_item(int rating);
// The rating stored for an item: item 0 or no selection (-1) gives 9, item k gives k - 1.
int item_rating(int item);

// The positions to tick for the stored entries, or nothing when an entry is no decimal
// integer or no position of a list of `item_count` items. The editor then fills nothing,
// so that no half-filled series can be stored.
std::optional<std::vector<int>> entry_positions(const text_list& entries, std::size_t item_count);

// What Update and Add store for the ticked items: for each ticked item, in list order, the
// position of the first item with the same text, compared without regard to case.
text_list ticked_entries(const std::vector<std::string>& items, const std::vector<bool>& ticked);

}  // namespace kelvbook

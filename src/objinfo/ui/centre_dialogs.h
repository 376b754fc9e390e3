// The centre-on commands with lists (constellation, bright star, Messier)
// and the database search: the dialogs around the plain functions of
// objinfo/database_search.h. Each returns the target to centre on, or
// nothing (cancelled, empty or unmatched choice, unsuccessful search).
#pragma once

#include <QDialog>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/list_select.h"
#include "common/command_ids.h"
#include "objinfo/database_search.h"

namespace cv {

// What the list dialog of command 143, 144 or 145 shows (nothing for other
// ids): the names sorted, none selected.
std::optional<ListDialogSpec> CentreListSpec(int commandId, std::span<const LabelRecord> labels);

// Runs command 143, 144 or 145: the list, then the choice's target.
std::optional<SearchTarget> RunCentreList(int commandId, std::span<const LabelRecord> labels, QWidget* parent);

// Runs the database search: the text-input dialog "Center on Database
// Search" (room for 255 characters), the search under the wait cursor, and
// "Database search was unsuccessful." (caption "Database Search",
// information icon) when nothing matched.
std::optional<SearchTarget> RunDatabaseSearch(const SearchCatalogues& catalogues, QWidget* parent);

}  // namespace cv

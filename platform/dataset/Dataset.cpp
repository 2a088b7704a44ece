/*
 * Implements the base dataset: declared fields, a current row over a RowStore, and an edit buffer
 * that moves through the Browse, Edit and Insert states. Values pass through `convert` on
 * `setValue` and are checked for required fields on `post`. `post` hands the edit to the
 * subclass's `writeRow` before the store changes, and the listeners are then notified. Fields are
 * declared while the dataset is closed. An edit is begun with `edit` or `append`, filled with
 * `setValue`, and ended with `post` or `cancel`; moving the current row posts any pending edit.
 */
#include "Dataset.h"

#include "DbError.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace db {

Dataset::Dataset(std::string name) : name_(std::move(name)) {}

Dataset::~Dataset() { notify(Event::Destroyed); }

Field& Dataset::addField(FieldDef def)
{
    // Rows are laid out by the field list when the store is reset, so the list stays fixed while
    // the dataset is open.
    if (active())
        throw DbError(name_ + ": Cannot add a field to an open dataset");
    // The field's name is the dataset name followed by the column, for example "dsEmitent" + "rol"
    // gives "dsEmitentrol". Its index is its position in the list.
    Field f{name_ + def.column, std::move(def), static_cast<int>(fields_.size())};
    fields_.push_back(std::move(f));
    return fields_.back();
}

int Dataset::fieldIndex(std::string_view column) const
{
    // Linear search; when two fields share a column name, the first one declared wins.
    for (const Field& f : fields_)
        if (f.def.column == column)
            return f.index;
    return -1;
}

const Field& Dataset::fieldByName(std::string_view column) const
{
    const int i = fieldIndex(column);
    if (i < 0)
        throw DbError(name_ + ": Field '" + std::string(column) + "' not found");
    return fields_[i];
}

void Dataset::close()
{
    // Closing a closed dataset does nothing and sends no Closed event.
    if (!active())
        return;
    state_ = State::Inactive;
    resetStore();
    current_ = -1;
    editBuffer_.clear();
    changed_.clear();
    notify(Event::Closed);
}

void Dataset::setActive(bool active)
{
    // Leaves the current row alone and notifies nobody; loaders call `afterLoad` for that.
    state_ = active ? State::Browse : State::Inactive;
    editBuffer_.clear();
    changed_.clear();
}

void Dataset::afterLoad(Event event)
{
    current_ = recordCount() > 0 ? 0 : -1;
    notify(event);
}

void Dataset::setRecNo(int row)
{
    // With 5 rows, 9 clamps to 4 and -3 clamps to 0, so `next` on the last row stays put. An empty
    // dataset ignores the call.
    if (recordCount() == 0)
        return;
    if (row < 0)
        row = 0;
    if (row >= recordCount())
        row = recordCount() - 1;
    // Returning on the same row skips both the post and the event.
    if (row == current_)
        return;
    // The pending edit is posted before the move. If the post throws, the current row does not
    // change.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    current_ = row;
    notify(Event::CurrentChanged, row);
}

Value Dataset::value(std::string_view column) const
{
    const Field& f = fieldByName(column);
    // While editing, readers see the unposted values in the buffer.
    if (state_ == State::Edit || state_ == State::Insert)
        return editBuffer_[f.index];
    if (current_ < 0)
        return {};
    return store_.value(current_, f.index);
}

std::string Dataset::displayText(const Value& v)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatDouble(d); }
        std::string operator()(Date d) const { return formatIsoDate(d); }
        std::string operator()(DateTime t) const { return formatIsoDateTime(t); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}

std::string Dataset::asString(std::string_view column) const { return displayText(value(column)); }

std::int64_t Dataset::asInteger(std::string_view column) const
{
    const Value v = value(column);
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i;
    // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (auto d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(std::llround(*d));
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto s = std::get_if<std::string>(&v)) {
        try {
            // std::stoll stops at the first non-digit, so "12abc" gives 12, while "abc" throws the
            // DbError below.
            return std::stoll(*s);
        } catch (const std::exception&) {
            throw DbError("'" + *s + "' is not a valid integer value");
        }
    }
    return 0;
}

double Dataset::asFloat(std::string_view column) const
{
    const Value v = value(column);
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (auto s = std::get_if<std::string>(&v)) {
        if (auto d = parseDouble(*s))
            return *d;
        throw DbError("'" + *s + "' is not a valid floating point value");
    }
    // Nulls, bools and dates all reach this line and read as 0.
    return 0;
}

bool Dataset::isNull(std::string_view column) const { return db::isNull(value(column)); }

std::vector<Value> Dataset::rowValues(int row) const
{
    std::vector<Value> values(fields_.size());
    // A row of -1 yields one null for each field.
    if (row >= 0)
        for (std::size_t i = 0; i < fields_.size(); ++i)
            values[i] = store_.value(row, static_cast<int>(i));
    return values;
}

void Dataset::edit()
{
    if (!active())
        throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // On an empty dataset, edit turns into an insert.
    if (recordCount() == 0) {
        append();
        return;
    }
    editBuffer_ = rowValues(current_);
    changed_.clear();
    state_ = State::Edit;
}

void Dataset::append()
{
    if (!active())
        throw DbError(name_ + ": Cannot perform this operation on a closed dataset");
    // A pending edit is posted first, so its failure stops the new row from being started.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    editBuffer_.assign(fields_.size(), Value{});
    changed_.clear();
    state_ = State::Insert;
}

Value Dataset::convert(const Field& f, const Value& v) const
{
    // A null passes through for every field kind.
    if (db::isNull(v))
        return {};
    auto mismatch = [&]() -> Value {
        throw DbError(name_ + ": Incompatible value for field '" + f.def.column + "'");
    };
    switch (f.def.kind) {
    case FieldKind::WideString:
    case FieldKind::WideMemo:
        // Any value is taken as text, so true is stored as "True".
        return displayText(v);
    case FieldKind::Boolean:
        if (auto b = std::get_if<bool>(&v))
            return *b;
        return mismatch();
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        if (auto i = std::get_if<std::int64_t>(&v))
            return *i;
        return mismatch();
    case FieldKind::Float:
        if (auto d = std::get_if<double>(&v))
            return *d;
        if (auto i = std::get_if<std::int64_t>(&v))
            return static_cast<double>(*i);
        return mismatch();
    case FieldKind::Date:
        if (auto d = std::get_if<Date>(&v))
            return *d;
        if (auto t = std::get_if<DateTime>(&v)) {
            // A date field keeps the day only; time of day is dropped.
            std::int64_t days = t->micros / 86'400'000'000LL;
            if (t->micros < 0 && t->micros % 86'400'000'000LL != 0)
                --days;
            return Date{static_cast<std::int32_t>(days)};
        }
        return mismatch();
    case FieldKind::DateTime:
        if (auto t = std::get_if<DateTime>(&v))
            return *t;
        // A date becomes midnight of that day: day 2 gives 172'800'000'000 microseconds.
        if (auto d = std::get_if<Date>(&v))
            return DateTime{static_cast<std::int64_t>(d->days) * 86'400'000'000LL};
        return mismatch();
    }
    // Reached only by a kind outside the listed ones.
    return mismatch();
}

void Dataset::setValue(std::string_view column, const Value& v)
{
    const Field& f = fieldByName(column);
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(name_ + ": Dataset not in edit or insert mode");
    editBuffer_[f.index] = convert(f, v);
    // Each index is recorded once, in the order the fields were first set.
    if (std::find(changed_.begin(), changed_.end(), f.index) == changed_.end())
        changed_.push_back(f.index);
}

void Dataset::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // Required fields are checked before anything is written. A throw here, or from writeRow,
    // leaves the store, the state and the buffer unchanged.
    for (const Field& f : fields_)
        if (f.def.required && db::isNull(editBuffer_[f.index]))
            throw DbError("Field '" + f.def.column + "' must have a value");
    const State mode = state_;
    // An edit passes the stored row as `before`; an insert passes nulls.
    const std::vector<Value> before = mode == State::Edit ? rowValues(current_) : std::vector<Value>(fields_.size());
    writeRow(mode, current_, before, editBuffer_, changed_);
    int row = current_;
    // An insert always adds its row at the end, which then becomes the current row.
    if (mode == State::Insert)
        row = store_.appendRow();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        store_.setValue(row, static_cast<int>(i), editBuffer_[i]);
    current_ = row;
    state_ = State::Browse;
    editBuffer_.clear();
    changed_.clear();
    notify(Event::RowChanged, row);
}

void Dataset::cancel()
{
    // A cancelled insert never adds a row, because rows are added only by post.
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        editBuffer_.clear();
        changed_.clear();
    }
}

int Dataset::subscribe(Listener listener)
{
    // Ids start at 1 and are never reused, so unsubscribing an old id cannot remove a newer
    // listener.
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void Dataset::unsubscribe(int id) { listeners_.erase(id); }

void Dataset::notify(Event event, int row)
{
    // A listener may unsubscribe while being called; iterate over a copy of the ids.
    std::vector<int> ids;
    // A listener subscribed during this notification is not in the snapshot, so it is first called
    // on the next event.
    ids.reserve(listeners_.size());
    for (const auto& [id, l] : listeners_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it != listeners_.end())
            it->second(event, row);
    }
}

} // namespace db

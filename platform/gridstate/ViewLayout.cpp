/*
 * Saves a view's layout to JSON and loads it back, naming columns by field: order and widths,
 * grouping, sort keys, summaries, the footer and the two-decimals flag. Loading runs in two
 * passes. Reader first parses and checks the whole object into a Plan, throwing std::runtime_error
 * on any part of the wrong shape before the state is touched. applyViewLayout then applies the
 * plan in a fixed order. Fields the view lacks are skipped and returned by name, so a layout saved
 * for other columns still loads.
 */
#include "ViewLayout.h"

#include "ViewState.h"

#include <QJsonArray>
#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace grid {

namespace {

// Saved widths must be whole numbers from 0 to this bound.
constexpr int widestColumn = 5000;

[[noreturn]] void wrongShape(const char* what)
{
    // The message names the part of the layout that failed, e.g. "the layout's sort is not as
    // written".
    throw std::runtime_error(std::string("the layout's ") + what + " is not as written");
}

QString fieldName(const ViewState& state, int id) { return QString::fromStdString(state.column(id).field); }

// The layout as read, before any of it is applied.
struct Plan {
    // Only columns the view has; a skipped field leaves no gap.
    std::vector<int> order;
    std::map<int, int> widths;
    std::vector<int> grouping;
    std::vector<SortKey> sort;
    std::map<int, std::vector<SummaryKind>> summaries;
    bool footer = false;
    bool amounts = false;
};

class Reader {
public:
    explicit Reader(const ViewState& state) : state_(state)
    {
        // If two columns share a field name, emplace keeps the lower id.
        for (int id = 0; id < state.columnCount(); ++id)
            ids_.emplace(fieldName(state, id), id);
    }

    // The column named by `value`; nullopt (and the name noted) for one the view lacks.
    std::optional<int> column(const QJsonValue& value, const char* where)
    {
        if (!value.isString())
            wrongShape(where);
        const auto it = ids_.find(value.toString());
        if (it != ids_.end())
            return it->second;
        // Each unknown name is listed once, in the order it is first met.
        if (!unknown_.contains(value.toString()))
            unknown_.push_back(value.toString());
        return std::nullopt;
    }

    Plan read(const QJsonObject& layout)
    {
        Plan plan;
        const QJsonValue columns = layout.value(QStringLiteral("columns"));
        if (!columns.isArray())
            wrongShape("columns");
        for (const QJsonValue& c : columns.toArray()) {
            if (!c.isObject())
                wrongShape("columns");
            const QJsonObject o = c.toObject();
            const std::optional<int> id = column(o.value(QStringLiteral("field")), "columns");
            const QJsonValue width = o.value(QStringLiteral("width"));
            // A width must be a JSON number with no fraction inside the range: 120.5 differs from
            // its toInt() and throws. Widths are checked even for unknown fields, so a bad width
            // fails the whole layout.
            if (!width.isDouble() || width.toDouble() != static_cast<double>(width.toInt())
                || width.toInt() < 0 || width.toInt() > widestColumn)
                wrongShape("column width");
            if (!id)
                continue;
            plan.order.push_back(*id);
            plan.widths[*id] = width.toInt();
        }
        // grouping and sort must be present as arrays, even when empty; array() throws otherwise.
        for (const QJsonValue& g : array(layout, "grouping"))
            if (const std::optional<int> id = column(g, "grouping"))
                plan.grouping.push_back(*id);
        for (const QJsonValue& k : array(layout, "sort")) {
            if (!k.isObject())
                wrongShape("sort");
            const QJsonObject o = k.toObject();
            const QJsonValue descending = o.value(QStringLiteral("descending"));
            if (!descending.isBool())
                wrongShape("sort");
            if (const std::optional<int> id = column(o.value(QStringLiteral("field")), "sort"))
                plan.sort.push_back(SortKey{*id, descending.toBool() ? SortOrder::Descending : SortOrder::Ascending});
        }
        const QJsonValue summaries = layout.value(QStringLiteral("summaries"));
        if (!summaries.isObject())
            wrongShape("summaries");
        const QJsonObject byField = summaries.toObject();
        for (auto it = byField.begin(); it != byField.end(); ++it) {
            if (!it.value().isArray())
                wrongShape("summaries");
            // Kinds under an unknown field are still range-checked below, then dropped.
            const std::optional<int> id = column(QJsonValue(it.key()), "summaries");
            for (const QJsonValue& k : it.value().toArray()) {
                const int number = k.toInt(-1);
                // Only the numbers of Sum through Last pass; None or a number past the last kind
                // makes the layout malformed.
                if (!k.isDouble() || number <= static_cast<int>(SummaryKind::None)
                    || number > static_cast<int>(SummaryKind::Last))
                    wrongShape("summaries");
                const auto kind = static_cast<SummaryKind>(number);
                // A kind that does not suit the column's type is dropped silently, so a column
                // whose type changed still loads.
                if (id && summaryApplies(kind, state_.columnKind(*id)))
                    plan.summaries[*id].push_back(kind);
            }
        }
        // Both flags are required booleans; a missing one throws.
        plan.footer = flag(layout, "footer");
        plan.amounts = flag(layout, "amountsInTwoDecimals");
        return plan;
    }

    const QStringList& unknown() const { return unknown_; }

private:
    static QJsonArray array(const QJsonObject& layout, const char* name)
    {
        const QJsonValue v = layout.value(QLatin1String(name));
        if (!v.isArray())
            wrongShape(name);
        return v.toArray();
    }

    static bool flag(const QJsonObject& layout, const char* name)
    {
        const QJsonValue v = layout.value(QLatin1String(name));
        if (!v.isBool())
            wrongShape(name);
        return v.toBool();
    }

    const ViewState& state_;
    std::map<QString, int> ids_;
    QStringList unknown_;
};

} // namespace

QJsonObject viewLayout(const ViewState& state)
{
    QJsonArray columns;
    for (int id : state.columnOrder())
        columns.append(QJsonObject{{QStringLiteral("field"), fieldName(state, id)},
                                   {QStringLiteral("width"), state.column(id).width}});
    QJsonArray grouping;
    for (int id : state.groupColumns())
        grouping.append(fieldName(state, id));
    QJsonArray sort;
    for (const SortKey& k : state.sortKeys())
        sort.append(QJsonObject{{QStringLiteral("field"), fieldName(state, k.column)},
                                {QStringLiteral("descending"), k.order == SortOrder::Descending}});
    QJsonObject summaries;
    for (int id = 0; id < state.columnCount(); ++id) {
        QJsonArray kinds;
        for (SummaryKind k : state.summaries(id))
            kinds.append(static_cast<int>(k));
        // Columns with no summary are left out, and read() leaves such columns with none.
        if (!kinds.isEmpty())
            summaries.insert(fieldName(state, id), kinds);
    }
    return QJsonObject{{QStringLiteral("columns"), columns},
                       {QStringLiteral("grouping"), grouping},
                       {QStringLiteral("sort"), sort},
                       {QStringLiteral("summaries"), summaries},
                       {QStringLiteral("footer"), state.footerVisible()},
                       {QStringLiteral("amountsInTwoDecimals"), state.amountsInTwoDecimals()}};
}

QStringList applyViewLayout(ViewState& state, const QJsonObject& layout)
{
    Reader reader(state);
    // A malformed layout throws here, before any change to the state.
    const Plan plan = reader.read(layout);

    // Ungrouped first, so that every column can take its place.
    state.clearGrouping();
    state.setColumnOrder(plan.order);
    for (const auto& [id, width] : plan.widths)
        state.setColumnWidth(id, width);
    for (int id : plan.grouping)
        state.groupBy(id);
    // Sorting is replaced as a whole, in the order the keys were saved.
    state.clearSorting();
    for (const SortKey& k : plan.sort)
        state.addSortKey(k.column, k.order);
    // Every column's summaries are cleared first, so a column absent from the layout ends with
    // none.
    for (int id = 0; id < state.columnCount(); ++id)
        state.setSummary(id, SummaryKind::None);
    for (const auto& [id, kinds] : plan.summaries)
        for (SummaryKind k : kinds)
            state.addSummary(id, k);
    state.setFooterVisible(plan.footer);
    state.setAmountsInTwoDecimals(plan.amounts);
    // The names of fields in the layout that this view does not have.
    return reader.unknown();
}

} // namespace grid

/*
 * Writes rows of results as CSV, TSV, JSON or plain text onto the end of a string. A RowPlan works
 * out once, for a style and its columns, where each field is read from and which fixed text
 * precedes it; append then runs through those steps for each row. The pieces gather in a RowText,
 * which passes them on when its buffer fills and when it is destroyed. PlaceTexts carries the
 * texts of place values from row to row, so that a value that repeats is not formatted again.
 */
#include "commands/output_row.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "text/shortest_number.h"
#include "text/shown_text.h"

namespace corvane::commands {

namespace {

/// The text of a row, gathered in a buffer of its own and added to the
/// output in few appends: a row is some forty short pieces.
class RowText {
 public:
  // Holds a reference to `out`, which has to outlive the object. TSV is separated by tabs whatever
  // separator the style names.
  RowText(const OutputStyle& style, std::string& out)
      : format_(style.format),
        separator_(style.format == OutputFormat::tsv ? '\t' : style.separator),
        decimalComma_(style.decimalComma),
        out_(out) {}
  // next_ points into the object's own buffer, so a copy would write into the buffer of the
  // original.
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;
  ~RowText() { flush(); }

  void put(char c) {
    if (next_ == bytes_.data() + bytes_.size()) flush();
    *next_++ = c;
  }
  void put(std::string_view text) {
    // A text that does not fit first pushes out what came before it, which keeps the order. One
    // longer than the whole buffer, say 5000 characters against 4096, then goes straight to the
    // output.
    if (text.size() > left()) {
      flush();
      if (text.size() > bytes_.size()) {
        out_.append(text);
        return;
      }
    }
    next_ = std::copy(text.begin(), text.end(), next_);
  }

  /// A value of a published model, in double, or of a fixed-format file,
  /// in float: without decimals the fewest digits that read back to the
  /// same value, else rounded to `decimals`. Gives the text written.
  template <class Real>
  std::string_view number(Real value, int decimals) {
    // Sign, 309 digits and point take at most 311 of the 400 characters, which leaves 89 for
    // decimals.
    char* start = room(longestNumber);
    char* end = start + longestNumber;
    // Any negative `decimals` asks for the shortest text. The type matters here: 0.1 as a float
    // gives 0.1, but that float widened to double gives 0.10000000149011612.
    std::to_chars_result r =
        decimals < 0 ? text::shortestFixed(start, end, value)
                     : std::to_chars(start, end, value, std::chars_format::fixed, decimals);
    // Numbers are written without quotes, so a style with a decimal comma needs a separator other
    // than the comma, or 1,5 would read as two fields.
    if (decimalComma_) std::replace(start, r.ptr, '.', ',');
    next_ = r.ptr;
    // The view points into the buffer, which is reused after a flush, so the caller has to copy
    // the text before writing more.
    return {start, static_cast<std::size_t>(r.ptr - start)};
  }
  void integer(std::int64_t value) {
    char* start = room(24);
    next_ = std::to_chars(start, start + 24, value).ptr;
  }
  // Outside JSON an empty field is no text at all; the separators come from the steps of the plan,
  // so the columns stay in place.
  void empty() {
    if (format_ == OutputFormat::json) put("null");
  }
  void textOrEmpty(std::string_view value) {
    if (value.empty()) {
      empty();
    } else {
      text(value);
    }
  }
  /// Words separated by blanks; in JSON an array of strings.
  void words(std::string_view value) {
    if (format_ != OutputFormat::json) return text(value);
    put('[');
    while (!value.empty()) {
      size_t end = value.find(' ');
      text(value.substr(0, end));
      // The last word has no blank after it, so the rest is removed whole and no comma follows: "a
      // b" gives ["a","b"], and an empty text gives [].
      value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
      if (!value.empty()) put(',');
    }
    put(']');
  }

  /// A text field: quoted in CSV when it holds its separator, a quote or a
  /// line break; in TSV tabs and line breaks become blanks; in JSON a
  /// string.
  void text(std::string_view text) {
    if (format_ == OutputFormat::json) {
      static const char hex[] = "0123456789abcdef";
      put('"');
      // JSON is UTF-8: a name from a model file in another encoding
      // has its stray bytes replaced.
      for (char c : text::validUtf8(text)) {
        if (c == '"' || c == '\\') {
          put('\\');
          put(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
          put("\\u00");
          put(hex[(c >> 4) & 0xf]);
          put(hex[c & 0xf]);
        } else {
          put(c);
        }
      }
      put('"');
    } else if (format_ == OutputFormat::csv && needsQuotes(text)) {
      put('"');
      for (char c : text) {
        if (c == '"') put('"');
        put(c);
      }
      put('"');
    } else if (format_ == OutputFormat::tsv) {
      for (char c : text) put(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    } else {
      put(text);
    }
  }

 private:
  // Room for any double in fixed notation (309 digits before the point)
  // with the most decimals asked for.
  static constexpr std::size_t longestNumber = 400;

  // One pass over the text, which is short: a name, flags, a comment.
  bool needsQuotes(std::string_view text) const {
    return std::any_of(text.begin(), text.end(), [this](char c) {
      return c == '"' || c == '\r' || c == '\n' || c == separator_;
    });
  }
  std::size_t left() const {
    return static_cast<std::size_t>(bytes_.data() + bytes_.size() - next_);
  }
  // `size` must not exceed the buffer, since a flush can free no more than that. The caller writes
  // at the pointer and moves next_ itself.
  char* room(std::size_t size) {
    if (size > left()) flush();
    return next_;
  }
  void flush() {
    out_.append(bytes_.data(), next_);
    next_ = bytes_.data();
  }

  OutputFormat format_;
  char separator_;
  bool decimalComma_;
  std::string& out_;
  std::array<char, 4096> bytes_;
  char* next_ = bytes_.data();
};

}  // namespace

void appendHeader(const OutputStyle& style, std::span<const engine::Column> columns,
                  std::string& out) {
  if (style.format == OutputFormat::json || style.format == OutputFormat::text || !style.header ||
      columns.empty()) {
    return;
  }
  RowText t(style, out);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) t.put(style.format == OutputFormat::tsv ? '\t' : style.separator);
    t.text(columns[i].name);
  }
  t.put('\n');
}

std::string_view PlaceTexts::find(std::size_t column, double value, bool precise) const {
  const Kept& k = kept_[column];
  // The bits are compared, not the numbers: 0.0 and -0.0 are equal as numbers but differ in text.
  // A size of 0 marks a slot with nothing kept.
  if (k.size == 0 || k.bits != std::bit_cast<std::uint64_t>(value) || k.precise != precise) {
    return {};
  }
  return {k.text.data(), k.size};
}

void PlaceTexts::keep(std::size_t column, double value, bool precise, std::string_view text) {
  Kept& k = kept_[column];
  // Emptied first, so that a text too long to keep leaves a slot that find passes over, and the
  // value is formatted anew.
  k.size = 0;
  if (text.empty() || text.size() > longestText) return;
  k.bits = std::bit_cast<std::uint64_t>(value);
  k.precise = precise;
  std::copy(text.begin(), text.end(), k.text.begin());
  // The cast keeps a single byte, so longestText may not grow beyond 255.
  k.size = static_cast<std::uint8_t>(text.size());
}

RowPlan::RowPlan(const OutputStyle& style, std::span<const engine::Column> columns)
    : style_(style) {
  using engine::ColumnKind;
  const bool json = style.format == OutputFormat::json;
  const char separator = style.format == OutputFormat::tsv ? '\t' : json ? ',' : style.separator;
  for (const engine::Column& column : columns) {
    Step step;
    step.index = column.index;
    switch (column.kind) {
      case ColumnKind::file:
        step.read = Read::file;
        break;
      case ColumnKind::line:
        step.read = Read::line;
        break;
      case ColumnKind::carried:
        step.read = Read::carried;
        break;
      case ColumnKind::comment:
        step.read = Read::comment;
        break;
      case ColumnKind::place:
        step.read = Read::place;
        break;
      case ColumnKind::model:
        step.read = Read::model;
        break;
      case ColumnKind::value:
        step.read = column.source == engine::ValueSource::quantity        ? Read::quantity
                    : column.source == engine::ValueSource::gridVariation ? Read::gridVariation
                                                                          : Read::uncertainty;
        break;
      case ColumnKind::flags:
        step.read = Read::flags;
        break;
      case ColumnKind::error:
        step.read = Read::error;
        break;
    }
    // Each separator is put before its field, so none is left at the end of the row. A second
    // column named D gets the lead ,"D": in JSON and the separator alone in CSV.
    if (!steps_.empty()) step.lead += separator;
    if (json) step.lead.append("\"").append(column.name).append("\":");
    uncertaintyColumns_ = uncertaintyColumns_ || column.set == engine::ColumnSet::uncertainty;
    steps_.push_back(std::move(step));
  }
}

// `places` must serve one style only: a kept text already has its decimal comma or point, which
// find does not compare.
void RowPlan::append(const engine::Row& row, std::string& out, PlaceTexts& places) const {
  RowText t(style_, out);
  const engine::Evaluation* e = row.evaluation;
  const bool precise = e != nullptr && e->precision == engine::Precision::precise;
  // Without an evaluation the array stays unset, so each step tests `e` before it reads a value.
  std::array<double, engine::quantityCount> values;
  if (e != nullptr) values = e->values();
  auto valueAt = [&values](engine::Quantity q) { return values[static_cast<std::size_t>(q)]; };
  // A value of the evaluation, or an empty field where there is none.
  auto number = [&](std::optional<double> value) {
    if (!value) {
      t.empty();
    } else if (precise) {
      t.number(*value, style_.decimals);
    } else {
      t.number(static_cast<float>(*value), style_.decimals);
    }
  };
  if (style_.format == OutputFormat::json) t.put('{');
  for (const Step& step : steps_) {
    t.put(step.lead);
    switch (step.read) {
      case Read::file:
        t.text(row.file);
        break;
      case Read::line:
        t.integer(row.line);
        break;
      case Read::carried:
        t.textOrEmpty(step.index < row.carried.size() ? row.carried[step.index] : "");
        break;
      case Read::comment:
        t.textOrEmpty(row.comment);
        break;
      case Read::place: {
        if (row.point == nullptr) {
          t.textOrEmpty(row.typed[step.index]);
          break;
        }
        // The value the field was computed from: a published model's
        // double, or the dialog's float.
        const bool exact = row.exact[step.index];
        const double value = engine::column::placeValue(row, step.index);
        std::string_view kept = places.find(step.index, value, exact);
        if (!kept.empty()) {
          t.put(kept);
        } else {
          // `number` both writes the text into the row and returns it, and keep copies it before
          // anything else is written. The -1 asks for the fewest digits: the style's decimals do
          // not apply to places.
          places.keep(step.index, value, exact,
                      exact ? t.number(value, -1) : t.number(static_cast<float>(value), -1));
        }
        break;
      }
      case Read::model:
        t.textOrEmpty(row.model);
        break;
      case Read::quantity: {
        const double value = e != nullptr ? valueAt(static_cast<engine::Quantity>(step.index))
                                          : std::numeric_limits<double>::quiet_NaN();
        // NaN stands for no value and becomes an empty field, null in JSON.
        number(std::isnan(value) ? std::optional<double>() : value);
        break;
      }
      case Read::gridVariation: {
        if (e == nullptr || row.point == nullptr) {
          t.empty();
          break;
        }
        const double latitude = engine::column::placeValue(row, 1);
        const double longitude = engine::column::placeValue(row, 2);
        const double d = valueAt(engine::Quantity::D);
        number(std::isnan(d) ? std::optional<double>()
                             : engine::gridVariation(d, latitude, longitude));
        break;
      }
      case Read::uncertainty: {
        const auto q = static_cast<engine::Quantity>(step.index);
        // errorOf takes H along with the quantity, so where H is NaN no uncertainty is given for
        // any quantity. The 0 is never used, since a null evaluation is caught by the next test.
        const double h = e != nullptr ? valueAt(engine::Quantity::H) : 0;
        if (e == nullptr || e->errors == nullptr || std::isnan(h) ||
            (q == engine::Quantity::D && std::isnan(valueAt(q)))) {
          t.empty();
        } else {
          number(engine::errorOf(*e->errors, q, h));
        }
        break;
      }
      case Read::flags:
        if (e == nullptr) {
          t.empty();
        } else {
          engine::Flags flags = e->flags(values);
          // Said only beside the uncertainty columns, so that the flags of
          // other outputs stay as they were.
          flags.noUncertainty = flags.noUncertainty && uncertaintyColumns_;
          t.words(flags.text());
        }
        break;
      case Read::error:
        if (e != nullptr) {
          t.empty();
        } else {
          t.text(row.error);
        }
        break;
    }
  }
  if (style_.format == OutputFormat::json) t.put('}');
  t.put('\n');
}

// Starts with nothing kept, so every place value is formatted; a caller with many rows gains by
// passing one PlaceTexts to the other overload.
void RowPlan::append(const engine::Row& row, std::string& out) const {
  PlaceTexts places;
  append(row, out, places);
}

}  // namespace corvane::commands

#include "commands/output_row.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/shown_text.h"

namespace corvane {

namespace {

/// Adds one row to the output, of whatever length. Writes the fields in
/// order, with the format's separators; a JSON row names each field and
/// writes null for an empty one.
class RowWriter {
 public:
  RowWriter(const OutputStyle& style, std::span<const engine::Column> columns, std::string& out)
      : format_(style.format),
        separator_(style.format == OutputFormat::tsv    ? '\t'
                   : style.format == OutputFormat::json ? ','
                                                        : style.separator),
        decimalComma_(style.decimalComma),
        columns_(columns),
        out_(out) {
    if (format_ == OutputFormat::json) put('{');
  }

  /// A value of a published model, in double, or of a fixed-format file,
  /// in float: without decimals the fewest digits that read back to the
  /// same value, else rounded to `decimals`.
  void preciseNumber(double value, int decimals) { fixed(value, decimals); }
  void number(float value, int decimals) { fixed(value, decimals); }
  void integer(std::int64_t value) {
    next();
    std::array<char, 24> text;
    put({text.data(),
         static_cast<size_t>(std::to_chars(text.data(), text.data() + text.size(), value).ptr -
                             text.data())});
  }
  /// The value of the field written last, without its separator or name.
  std::string_view lastValue() const { return std::string_view(out_).substr(valueStart_); }
  /// A field whose value is laid out already.
  void copy(std::string_view value) {
    next();
    put(value);
  }
  void text(std::string_view value) {
    next();
    putText(value);
  }
  void empty() {
    next();
    if (format_ == OutputFormat::json) put("null");
  }
  /// Words separated by blanks; in JSON an array of strings.
  void words(std::string_view value) {
    if (format_ != OutputFormat::json) return text(value);
    next();
    put('[');
    while (!value.empty()) {
      size_t end = value.find(' ');
      putText(value.substr(0, end));
      value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
      if (!value.empty()) put(',');
    }
    put(']');
  }
  void finish() {
    if (format_ == OutputFormat::json) put('}');
    put('\n');
  }

 private:
  template <class Real>
  void fixed(Real value, int decimals) {
    next();
    // Room for any double in fixed notation (309 digits before the point)
    // with the most decimals asked for.
    std::array<char, 400> text;
    char* end = text.data() + text.size();
    std::to_chars_result r =
        decimals < 0 ? std::to_chars(text.data(), end, value, std::chars_format::fixed)
                     : std::to_chars(text.data(), end, value, std::chars_format::fixed, decimals);
    if (decimalComma_) std::replace(text.data(), r.ptr, '.', ',');
    put({text.data(), static_cast<size_t>(r.ptr - text.data())});
  }

  void put(char c) { out_ += c; }
  void put(std::string_view text) { out_.append(text); }

  /// A text field: quoted in CSV when it holds its separator, a quote or a
  /// line break; in TSV tabs and line breaks become blanks; in JSON a
  /// string.
  void putText(std::string_view text) {
    if (format_ == OutputFormat::json) {
      static const char hex[] = "0123456789abcdef";
      put('"');
      // JSON is UTF-8: a name from a model file in another encoding
      // has its stray bytes replaced.
      for (char c : validUtf8(text)) {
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
    } else if (format_ == OutputFormat::csv &&
               (text.find_first_of("\"\r\n") != std::string_view::npos ||
                text.find(separator_) != std::string_view::npos)) {
      put('"');
      for (char c : text) {
        if (c == '"') put('"');
        put(c);
      }
      put('"');
    } else {
      for (char c : text) {
        put(format_ == OutputFormat::tsv && (c == '\t' || c == '\n' || c == '\r') ? ' ' : c);
      }
    }
  }

  void next() {
    if (column_ > 0) put(separator_);
    if (format_ == OutputFormat::json) {
      put('"');
      put(columns_[column_].name);
      put("\":");
    }
    ++column_;
    valueStart_ = out_.size();
  }

  OutputFormat format_;
  char separator_;
  bool decimalComma_;
  std::span<const engine::Column> columns_;
  std::string& out_;
  size_t column_ = 0;
  size_t valueStart_ = 0;
};

}  // namespace

void appendHeader(const OutputStyle& style, std::span<const engine::Column> columns,
                  std::string& out) {
  if (style.format == OutputFormat::json || style.format == OutputFormat::text || !style.header ||
      columns.empty()) {
    return;
  }
  RowWriter w(style, {}, out);
  for (const engine::Column& column : columns) w.text(column.name);
  w.finish();
}

std::string_view PlaceTexts::find(std::size_t column, double value, bool precise) const {
  const Kept& k = kept_[column];
  if (k.size == 0 || k.bits != std::bit_cast<std::uint64_t>(value) || k.precise != precise) {
    return {};
  }
  return {k.text.data(), k.size};
}

void PlaceTexts::keep(std::size_t column, double value, bool precise, std::string_view text) {
  Kept& k = kept_[column];
  k.size = 0;
  if (text.empty() || text.size() > longestText) return;
  k.bits = std::bit_cast<std::uint64_t>(value);
  k.precise = precise;
  std::copy(text.begin(), text.end(), k.text.begin());
  k.size = static_cast<std::uint8_t>(text.size());
}

void appendRow(const OutputStyle& style, std::span<const engine::Column> columns,
               const engine::Row& row, std::string& out, PlaceTexts& places) {
  using engine::ColumnKind;
  RowWriter w(style, columns, out);
  // A text, or an empty field for an empty text.
  auto textOrEmpty = [&w](std::string_view text) {
    if (text.empty()) {
      w.empty();
    } else {
      w.text(text);
    }
  };
  for (const engine::Column& column : columns) {
    switch (column.kind) {
      case ColumnKind::file:
        w.text(row.file);
        break;
      case ColumnKind::line:
        w.integer(row.line);
        break;
      case ColumnKind::carried:
        textOrEmpty(column.index < row.carried.size() ? row.carried[column.index] : "");
        break;
      case ColumnKind::comment:
        textOrEmpty(row.comment);
        break;
      case ColumnKind::place:
      case ColumnKind::value: {
        std::optional<double> value = column.number(row);
        if (column.kind == ColumnKind::place && row.point == nullptr) {
          textOrEmpty(row.typed[column.index]);
        } else if (!value) {
          w.empty();
        } else if (column.kind == ColumnKind::value &&
                   row.evaluation->precision == engine::Precision::precise) {
          w.preciseNumber(*value, style.decimals);
        } else if (column.kind == ColumnKind::value) {
          w.number(static_cast<float>(*value), style.decimals);
        } else {
          // The value the field was computed from: a published model's
          // double, or the dialog's float.
          const bool precise = row.exact[column.index];
          const double number = precise ? *value : static_cast<float>(*value);
          std::string_view kept = places.find(column.index, number, precise);
          if (!kept.empty()) {
            w.copy(kept);
          } else if (precise) {
            w.preciseNumber(number, -1);
            places.keep(column.index, number, precise, w.lastValue());
          } else {
            w.number(static_cast<float>(number), -1);
            places.keep(column.index, number, precise, w.lastValue());
          }
        }
        break;
      }
      case ColumnKind::model:
        textOrEmpty(row.model);
        break;
      case ColumnKind::flags:
        if (row.evaluation == nullptr) {
          w.empty();
        } else {
          engine::Flags flags = row.evaluation->flags();
          // Said only beside the uncertainty columns, so that the flags of
          // other outputs stay as they were.
          flags.noUncertainty =
              flags.noUncertainty && std::ranges::any_of(columns, [](const auto& c) {
                return c.set == engine::ColumnSet::uncertainty;
              });
          w.words(flags.text());
        }
        break;
      case ColumnKind::error:
        if (row.evaluation != nullptr) {
          w.empty();
        } else {
          w.text(row.error);
        }
        break;
    }
  }
  w.finish();
}

void appendRow(const OutputStyle& style, std::span<const engine::Column> columns,
               const engine::Row& row, std::string& out) {
  PlaceTexts places;
  appendRow(style, columns, row, out, places);
}

}  // namespace corvane

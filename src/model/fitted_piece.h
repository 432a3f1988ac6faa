// One piece of a fitted function of the grade, and how a list of pieces
// picks the one that applies. The crawl speed and the four curve parameters
// are all built from these pieces.
#ifndef GRADECHECK_MODEL_FITTED_PIECE_H_
#define GRADECHECK_MODEL_FITTED_PIECE_H_

#include <cstddef>
#include <limits>
#include <span>

#include "model/model_math.h"

// The shape of a piece, with e = exp(-(grade - a) / b). The names mirror the
// fitted formulas term by term so each row can be read against its source.
enum class Form {
  decay_plus,      // e * c + d
  decay_minus,     // e * c - d
  logistic_plus,   // c / (1 + e) + d
  logistic_minus,  // c / (1 + e) - d
  logistic_from,   // d - c / (1 + e)
  line_plus,       // grade * c + d   (a and b unused)
  line_minus,      // grade * c - d
  line_from,       // d - grade * c
};

// How the grade is shifted inside e. Most pieces subtract a; a few fits add
// it or divide the grade itself, and keep their own form of the exponent.
enum class Shift {
  minus_a,  // exp(-(grade - a) / b)
  plus_a,   // exp(-(grade + a) / b)
  none,     // exp(-grade / b)
};

struct Piece {
  float upper_breakpoint;  // the piece holds grade <= upper_breakpoint
  Form form;
  float a, b, c, d;
  Shift shift = Shift::minus_a;
};

// The breakpoint of a list's last piece, which takes every grade the others
// leave, NaN included; it is never compared.
inline constexpr float unbounded = std::numeric_limits<float>::infinity();

// The first piece whose range holds `grade`, else the last one. A NaN grade
// fails every test and so takes the last piece.
inline const Piece& piece_for(std::span<const Piece> pieces, float grade) {
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    if (grade <= pieces[i].upper_breakpoint) return pieces[i];
  return pieces.back();
}

// exp(-(grade -/+ a) / b): the shift, the quotient, then the exponential of
// the negated quotient, each rounded to double.
inline Computed<double> exponential_term(const Piece& piece, double grade) {
  double t = grade;
  switch (piece.shift) {
    case Shift::minus_a:
      t = grade - double(piece.a);
      break;
    case Shift::plus_a:
      t = grade + double(piece.a);
      break;
    case Shift::none:
      break;
  }
  t = t / double(piece.b);
  return model_exp(-t);
}

// The piece's value at `grade` in double precision, one rounding per
// operation in the order the formula is written. Stored values round it to
// float once.
inline Computed<double> evaluate(const Piece& piece, float grade) {
  const double g = grade;
  const double c = piece.c;
  const double d = piece.d;
  switch (piece.form) {
    case Form::line_plus:
      return g * c + d;
    case Form::line_minus:
      return g * c - d;
    case Form::line_from:
      return d - g * c;
    default:
      break;  // the forms with an exponential term
  }
  const Computed<double> term = exponential_term(piece, g);
  if (!term.ok()) return term;
  const double e = term.value();
  switch (piece.form) {
    case Form::decay_plus:
      return e * c + d;
    case Form::decay_minus:
      return e * c - d;
    case Form::logistic_plus:
      return c / (1 + e) + d;
    case Form::logistic_minus:
      return c / (1 + e) - d;
    case Form::logistic_from:
      return d - c / (1 + e);
    default:
      break;
  }
  return 0.0;  // every form is handled above
}

// A piece's value stored as a float.
inline Computed<float> stored(const Computed<double>& value) {
  if (!value.ok()) return value.failure();
  return static_cast<float>(value.value());
}

// The value of the piece that applies at `grade`, stored as a float.
inline Computed<float> evaluate_at(std::span<const Piece> pieces, float grade) {
  return stored(evaluate(piece_for(pieces, grade), grade));
}

#endif  // GRADECHECK_MODEL_FITTED_PIECE_H_

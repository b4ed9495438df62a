"""Moves the last place of every result whose last bits may differ from one machine to another.

numpy hands its transcendental functions (and float32 ones) to SIMD code chosen by the CPU it runs
on, glibc's libm picks FMA variants at run time, and the BLAS behind np.dot, np.convolve and
np.linalg picks its kernels by CPU or is another library altogether; only IEEE + - * / and sqrt
give the same bits everywhere. A generator whose output hangs on the last place of such a result
makes other bytes on another machine. `install("up")` (or "down") wraps every such function of
numpy and math so that each finite result comes back one unit in the last place higher (or
lower); generating the data with each and comparing finds such a dependence on any machine.

Install before the generators are imported, so that names they bind (`from numpy import sin`)
are the wrapped ones too. What Python code cannot wrap, `power_problems` finds in the sources: a
power with an exponent other than an integer literal (Python's float power is libm's pow, which no
wrapper reaches) and a method call `.dot(` (an array's own BLAS product).
"""
import ast
import math
import warnings

import numpy as np

# numpy functions and ufuncs whose results are rounded by code that differs with the CPU or the
# BLAS; the rest of numpy is IEEE arithmetic, sqrt, comparisons or moves.
NUMPY_FUNCTIONS = (
    "sin", "cos", "tan", "arcsin", "arccos", "arctan", "arctan2", "sinh", "cosh", "tanh",
    "arcsinh", "arccosh", "arctanh", "exp", "exp2", "expm1", "log", "log2", "log10", "log1p",
    "logaddexp", "logaddexp2", "power", "float_power", "cbrt", "hypot", "sinc", "i0",
    "dot", "vdot", "inner", "matmul", "tensordot", "einsum", "convolve", "correlate")
NUMPY_LINALG_FUNCTIONS = (
    "norm", "det", "slogdet", "inv", "pinv", "solve", "lstsq", "tensorsolve", "tensorinv", "eig",
    "eigh", "eigvals", "eigvalsh", "svd", "qr", "cholesky", "matrix_power", "multi_dot", "cond")
MATH_FUNCTIONS = (
    "sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sinh", "cosh", "tanh", "asinh",
    "acosh", "atanh", "exp", "exp2", "expm1", "log", "log2", "log10", "log1p", "pow", "hypot",
    "dist", "cbrt", "erf", "erfc", "gamma", "lgamma")

_nextafter = math.nextafter


def _move_array(value, toward):
    """Moves a float array's finite elements in place (the array is the result or `out`). Zeros
    move too, to the smallest number of the direction's sign: a result that is zero here may be a
    hair either side of it elsewhere, so neither its sign nor a fractional power of it may
    matter."""
    if value.dtype.kind == "c":
        _move_array(value.real, toward)
        _move_array(value.imag, toward)
    elif value.dtype.kind == "f":
        np.nextafter(value, np.array(toward, value.dtype), out=value, where=np.isfinite(value))


def move(value, toward):
    """`value` one unit in the last place toward +inf or -inf: floats, numpy scalars and float
    arrays (in place), and each of a tuple's; anything else (ints, inf, nan) as it is."""
    if isinstance(value, tuple):
        return type(value)(*(move(v, toward) for v in value)) if hasattr(value, "_fields") \
            else tuple(move(v, toward) for v in value)
    if isinstance(value, np.ndarray):
        if value.flags.writeable:
            _move_array(value, toward)
        else:
            value = value.copy()
            _move_array(value, toward)
        return value
    if isinstance(value, (np.floating, np.complexfloating)):
        array = np.array(value)
        _move_array(array, toward)
        return array[()]
    if isinstance(value, float) and math.isfinite(value):
        return _nextafter(value, toward)
    return value


class _Moved:
    """A function or ufunc whose every result is moved; a ufunc's methods (outer, reduce,
    accumulate, ...) move theirs too, its other attributes are the ufunc's."""

    def __init__(self, function, toward):
        self._function, self._toward = function, toward
        self.__name__ = getattr(function, "__name__", "moved")
        self.__doc__ = getattr(function, "__doc__", None)

    def __call__(self, *args, **kwargs):
        return move(self._function(*args, **kwargs), self._toward)

    def __getattr__(self, name):
        attribute = getattr(self._function, name)
        if name in ("outer", "reduce", "accumulate", "reduceat"):
            return _Moved(attribute, self._toward)
        if name == "at":
            raise AttributeError("%s.at cannot move its results' last places" % self.__name__)
        return attribute


def _ways():
    """One result reached each way a generator reaches these functions, by name."""
    from numpy import sin
    x = np.array([0.5, 2.0])
    return {
        "np.sin": np.sin(x)[0],
        "from numpy import sin": sin(x)[0],
        "array ** 1.5": (x ** 1.5)[1],
        "array @ array": x @ x,
        "np.convolve": np.convolve(x, x)[1],
        "np.linalg.norm": np.linalg.norm(x),
        "math.sin": math.sin(0.5),
        "math.pow": math.pow(2.0, 1.5),
    }


def install(direction):
    """Wraps numpy's and math's functions listed above (and the array operators ** and @) so that
    their results move one unit in the last place; direction "up" or "down". Fails unless every
    way _ways() tries then moves: a numpy without the operator table, say, would leave a check
    that moves nothing and passes."""
    toward = {"up": math.inf, "down": -math.inf}[direction]
    plain = _ways()
    for name in NUMPY_FUNCTIONS:
        setattr(np, name, _Moved(getattr(np, name), toward))
    for name in NUMPY_LINALG_FUNCTIONS:
        setattr(np.linalg, name, _Moved(getattr(np.linalg, name), toward))
    for name in MATH_FUNCTIONS:
        if hasattr(math, name):
            setattr(math, name, _Moved(getattr(math, name), toward))
    # An array's ** and @ call numpy's power and matmul through its operator table, not through
    # the names above (** 2 and ** 0.5 square and take the root, exactly, without them).
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        ops = np.set_numeric_ops()
        np.set_numeric_ops(power=_Moved(ops["power"], toward), matmul=_Moved(ops["matmul"], toward))
    for way, moved in _ways().items():
        if moved != _nextafter(float(plain[way]), toward):
            raise SystemExit("last places not moved through %s" % way)


def power_problems(path):
    """Where the source file at `path` computes what no wrapper reaches: lines as texts."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    problems = []
    for node in ast.walk(tree):
        exponent = None
        if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Pow):
            exponent = node.right
        elif isinstance(node, ast.AugAssign) and isinstance(node.op, ast.Pow):
            exponent = node.value
        elif isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id == "pow" \
                and len(node.args) >= 2:
            exponent = node.args[1]
        if isinstance(exponent, ast.UnaryOp) and isinstance(exponent.op, (ast.USub, ast.UAdd)):
            exponent = exponent.operand
        if exponent is not None and not (isinstance(exponent, ast.Constant) and type(exponent.value) is int):
            problems.append("%s:%d: a power whose exponent is not an integer literal (write np.power or "
                            "math.pow, whose last place the check moves): %s" % (path, node.lineno, ast.unparse(node)))
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute) and node.func.attr == "dot" \
                and not (isinstance(node.func.value, ast.Name) and node.func.value.id in ("np", "numpy")):
            problems.append("%s:%d: an array's own product (write np.dot, whose last place the check "
                            "moves): %s" % (path, node.lineno, ast.unparse(node)))
    return problems

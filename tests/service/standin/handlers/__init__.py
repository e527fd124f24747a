"""The service's own answers, one module per area (listed in standin.modules)."""

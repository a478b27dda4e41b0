// The batch engine lives here.
